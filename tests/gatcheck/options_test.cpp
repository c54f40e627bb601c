// gatcheck's command line: values, defaults and the messages of bad ones.
#include <gtest/gtest.h>

#include "gatcheck/check_options.h"

namespace gatcheck {
namespace {

CheckOptions parse(std::vector<std::string> args) {
  args.insert(args.begin(), "gatcheck");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return parse_check_options(static_cast<int>(argv.size()), argv.data());
}

TEST(CheckOptions, TakesValuesInBothForms) {
  const CheckOptions o = parse({"--seed", "17", "--cases=3", "--only", "tearing.*", "--call-timeout=250"});
  EXPECT_EQ(o.seed, 17u);
  EXPECT_EQ(o.cases, 3);
  EXPECT_EQ(o.only, "tearing.*");
  EXPECT_EQ(o.call_timeout_ms, 250);  // a bare number: milliseconds, as before
  EXPECT_EQ(o.max_streams, 10'000);
  EXPECT_FALSE(o.reference.has_value());
}

TEST(CheckOptions, DurationsTakeTheirUnitAndBareNumbersTheOldOne) {
  const CheckOptions o = parse({"--budget", "300", "--call-timeout", "5s"});
  EXPECT_EQ(o.budget_ms, 300'000);  // a bare number: seconds, as before
  EXPECT_EQ(o.call_timeout_ms, 5'000);
  EXPECT_EQ(parse({"--budget=1500ms"}).budget_ms, 1'500);
  EXPECT_EQ(duration_text(300'000), "300s");
  EXPECT_EQ(duration_text(1'500), "1500ms");
}

TEST(CheckOptions, RerunOptionsCarryWhatChangesTheRun) {
  CheckOptions o = parse({"--clients", "8", "--call-timeout", "800", "--seed", "4", "--strict"});
  o.orb_options = {{"-ORBrequestTimeout", "900"}};
  const std::vector<std::vector<std::string>> expected = {
      {"--clients", "8"}, {"--call-timeout", "800ms"}, {"--strict"}, {"-ORBrequestTimeout", "900"}};
  EXPECT_EQ(rerun_options(o), expected);
}

struct BadLine {
  std::string name;
  std::vector<std::string> args;
  std::string message;
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, SaysWhatIsWrong) {
  try {
    parse(GetParam().args);
    FAIL() << "accepted";
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, BadCommandLine,
                         ::testing::ValuesIn(std::vector<BadLine>{
                             {"Unknown", {"--colour"}, "unknown option '--colour'"},
                             {"MissingValue", {"--seed"}, "--seed needs a value"},
                             {"NotANumber", {"--cases", "many"}, "--cases needs a whole number"},
                             {"OutOfRange", {"--cases", "0"}, "from 1 to"},
                             {"EmptyGlob", {"--only="}, "--only needs"},
                             {"NotADuration", {"--budget", "12x"}, "--budget: '12x' is not a duration"},
                             {"UnitOnly", {"--call-timeout", "ms"}, "--call-timeout: 'ms' is not a duration"},
                             {"NoPid", {"--component-pid", "me"}, "--component-pid needs a whole number"},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST(Glob, MatchesIdsAndAlternatives) {
  EXPECT_TRUE(glob_matches("*", "tearing.optimum"));
  EXPECT_TRUE(glob_matches("tearing.*", "tearing.optimum"));
  EXPECT_FALSE(glob_matches("tearing.*", "partitioning.order"));
  EXPECT_TRUE(glob_matches("flowsheet.readback.weights", "flowsheet.readback.weights"));
  EXPECT_TRUE(glob_matches("identification.*,partitioning.ord?r", "partitioning.order"));
  EXPECT_FALSE(glob_matches("*.order", "partitioning.orders"));
}

}  // namespace
}  // namespace gatcheck
