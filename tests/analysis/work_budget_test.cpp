// Budgets of work: the parts a search hands its stages end where they should,
// never past the whole, whatever the numbers; work alone spends them, the
// wall-clock end stops them and is remembered; a budget of time alone counts
// no work.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/tearing/work_budget.h"

namespace {

using analysis::Budget;
using analysis::WallClock;
using analysis::WorkMeter;

constexpr std::uint64_t whole_end = 1'000;
constexpr std::uint64_t done_before = 200;  // work counted before the part is taken

struct PartCase {
  std::string name;
  std::function<Budget(const Budget&)> take;
  std::uint64_t end;
};

void PrintTo(const PartCase& c, std::ostream* out) { *out << c.name; }

class Parts : public testing::TestWithParam<PartCase> {};

TEST_P(Parts, EndWhereTheyShouldAndNeverPastTheWhole) {
  WorkMeter meter(WallClock::now() + std::chrono::hours(1));
  const Budget whole(meter, whole_end);
  meter.charge(done_before);
  const Budget part = GetParam().take(whole);
  EXPECT_EQ(part.end(), GetParam().end);
  EXPECT_EQ(part.left(), GetParam().end > done_before ? GetParam().end - done_before : 0);
  EXPECT_EQ(part.spent(), GetParam().end <= done_before);
  meter.charge(GetParam().end - done_before);
  EXPECT_TRUE(part.spent()) << "the work counted reached the part's end";
  EXPECT_EQ(part.since(done_before), GetParam().end - done_before);
}

constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Budgets, Parts,
    testing::ValuesIn(std::vector<PartCase>{
        {"PartIsOfWhatIsLeft", [](const Budget& b) { return b.part(0.25); }, 400},
        {"PartBeyondOneIsTheWhole", [](const Budget& b) { return b.part(1.5); }, whole_end},
        {"NegativePartIsSpentAtOnce", [](const Budget& b) { return b.part(-1); }, done_before},
        {"AfterCountsFromNow", [](const Budget& b) { return b.after(300); }, 500},
        {"AfterStopsAtTheWholesEnd", [](const Budget& b) { return b.after(5'000); }, whole_end},
        {"AfterTheLargestCountDoesNotWrap", [](const Budget& b) { return b.after(most); }, whole_end},
        {"UntilAnEarlierPosition", [](const Budget& b) { return b.until(600); }, 600},
        {"UntilALaterPositionIsTheWhole", [](const Budget& b) { return b.until(5'000); }, whole_end},
        {"PartOfAPart", [](const Budget& b) { return b.part(0.5).part(0.5); }, 400},
    }),
    [](const auto& info) { return info.param.name; });

TEST(WorkBudget, OnlyWorkSpendsItAndAnUnlimitedOneOnlyCounts) {
  WorkMeter meter(WallClock::now() + std::chrono::hours(1));
  const Budget budget(meter, whole_end);
  const Budget counting = budget.without_work_limit();
  counting.charge(whole_end - 1);
  EXPECT_FALSE(budget.spent());
  budget.charge(1);
  EXPECT_TRUE(budget.spent());
  EXPECT_EQ(meter.done(), whole_end) << "both charge the same meter";
  counting.charge(1'000'000);
  EXPECT_FALSE(counting.spent()) << "no limit of work, and the wall-clock end is an hour away";
  EXPECT_FALSE(budget.time_bound_met());
  EXPECT_EQ(budget.work_left(), 0u);
  EXPECT_EQ(budget.rates().units_per_millisecond, meter.rates().units_per_millisecond);
}

TEST(WorkBudget, TheWallClockEndStopsItAndIsRemembered) {
  WorkMeter meter(WallClock::now() - std::chrono::milliseconds(1));
  const Budget budget(meter, whole_end);
  EXPECT_FALSE(budget.time_bound_met()) << "nothing has been stopped yet";
  EXPECT_TRUE(budget.spent()) << "work is left, but the wall-clock end has passed";
  EXPECT_TRUE(budget.time_bound_met());
  EXPECT_TRUE(budget.part(0.5).time_bound_met()) << "remembered by the meter, for every budget on it";
  EXPECT_TRUE(budget.without_work_limit().spent());
  EXPECT_EQ(budget.seconds_left(), 0.0);
}

TEST(TimeBudget, CountsNoWorkAndPartsArePartsOfTheTimeLeft) {
  const Budget budget(WallClock::now() + std::chrono::hours(1));
  EXPECT_FALSE(budget.counts_work());
  EXPECT_FALSE(budget.spent());
  budget.charge(most);  // nothing to charge
  EXPECT_FALSE(budget.spent());
  EXPECT_EQ(budget.work_left(), most);
  const double hour_ns = 3600e9;
  const Budget half = budget.part(0.5);
  EXPECT_GT(static_cast<double>(half.left()), 0.45 * hour_ns);
  EXPECT_LE(static_cast<double>(half.left()), 0.5 * hour_ns);
  EXPECT_TRUE(Budget(WallClock::now() - std::chrono::milliseconds(1)).spent());
  EXPECT_FALSE(Budget::unlimited().spent());
  EXPECT_FALSE(Budget::unlimited().part(0.5).spent());
}

}  // namespace
