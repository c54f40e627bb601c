// The one duration rule of every program's command line.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "cli/duration.h"

namespace {
using std::chrono::milliseconds;

struct DurationCase {
  const char* name;
  std::string text;
  std::optional<long long> ms;  // nothing: refused
};
void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.name; }

class Duration : public ::testing::TestWithParam<DurationCase> {};

// A bare number counts in seconds here; the bound is one hour.
TEST_P(Duration, IsReadTheSameEverywhere) {
  const DurationCase& c = GetParam();
  const auto got = cli::parse_duration(c.text, std::chrono::seconds(1), std::chrono::hours(1));
  ASSERT_EQ(got.has_value(), c.ms.has_value()) << c.text;
  if (got) {
    EXPECT_EQ(got->count(), *c.ms);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, Duration,
    ::testing::Values(DurationCase{"Milliseconds", "1500ms", 1500}, DurationCase{"Seconds", "5s", 5000},
                      DurationCase{"BareInTheOptionsUnit", "7", 7000}, DurationCase{"Zero", "0ms", 0},
                      DurationCase{"AtTheBound", "3600s", 3600000}, DurationCase{"PastTheBound", "3601s", std::nullopt},
                      DurationCase{"BarePastTheBound", "3601", std::nullopt},
                      DurationCase{"Negative", "-1s", std::nullopt}, DurationCase{"Plus", "+1s", std::nullopt},
                      DurationCase{"UnknownUnit", "5m", std::nullopt}, DurationCase{"UnitAlone", "ms", std::nullopt},
                      DurationCase{"Space", "5 s", std::nullopt}, DurationCase{"Empty", "", std::nullopt},
                      DurationCase{"Overflow", "99999999999999999999999ms", std::nullopt}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });
}  // namespace
