// The exact search's schedule: with any one stage switched off (or all the
// optional ones) it stays exact, only slower; and its answers depend on the
// work done, not on the time, so the same flowsheet and schedule give the same
// answer, bound and work on every run that the wall clock did not stop.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "analysis/tearing/tearing.h"
#include "flowsheets.h"
#include "tear_checks.h"

namespace {

using analysis::SearchSchedule;
using analysis::Stream;

struct StagesOff {
  std::string name;
  std::function<void(SearchSchedule::Stages&)> switch_off;
};

std::ostream& operator<<(std::ostream& os, const StagesOff& c) { return os << c.name; }

class StageSwitchedOff : public ::testing::TestWithParam<StagesOff> {};

// Tournaments whose relaxation falls short of the least weight, so that the
// integer programs (and, unweighted, the SAT questions and probes) take part;
// the least weight comes from the best ordering of the units.
TEST_P(StageSwitchedOff, StillProvesTheLeastWeight) {
  analysis::TearingOptions options;
  options.time_budget = std::chrono::minutes(5);  // a hang, not a timing
  GetParam().switch_off(options.schedule.stages);
  for (analysis::UnitId units : {12, 16, 24}) {
    for (bool weighted : {false, true}) {
      SCOPED_TRACE(std::to_string(units) + " units" + (weighted ? ", weighted" : ""));
      const std::vector<Stream> streams = flowsheets::tournament(units, 1, weighted);
      const analysis::TearingResult result = analysis::tear(streams, options);
      EXPECT_TRUE(result.proven_minimal);
      EXPECT_EQ(result.total_weight, tear_checks::least_backward_weight(streams, units));
      EXPECT_EQ(result.lower_bound, result.total_weight);
      EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
      EXPECT_EQ(tear_checks::cycle_faults(streams, result), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageSwitchedOff,
    ::testing::ValuesIn(std::vector<StagesOff>{
        {"NoPacking", [](SearchSchedule::Stages& s) { s.packing = false; }},
        {"NoRelaxation", [](SearchSchedule::Stages& s) { s.relaxation = false; }},
        {"NoDives", [](SearchSchedule::Stages& s) { s.dives = false; }},
        {"NoSatQuestions", [](SearchSchedule::Stages& s) { s.sat_questions = false; }},
        {"NoProbes", [](SearchSchedule::Stages& s) { s.probes = false; }},
        {"NoLocalSearch",
         [](SearchSchedule::Stages& s) { s.brief_local_search = s.final_local_search = false; }},
        {"IntegerProgramsOnly", [](SearchSchedule::Stages& s) { s = {false, false, false, false, false, false, false}; }},
    }),
    [](const auto& info) { return info.param.name; });

// A flowsheet far too large to prove within a small budget of work, with a
// wall-clock end far beyond it: both runs spend exactly that work and must
// agree on everything they report. (Were the wall clock to stop one first on
// a very busy machine, the runs would say so, and nothing could be compared.)
TEST(ReproducibleAnswers, SameFlowsheetAndScheduleGiveTheSameAnswer) {
  const std::vector<Stream> streams = flowsheets::tournament(34, 7);
  analysis::TearingOptions options;
  options.time_budget = std::chrono::seconds(100);
  options.schedule.rates.units_per_millisecond = 3'000;  // 0.3e9 units in all
  const analysis::TearingResult first = analysis::tear(streams, options);
  const analysis::TearingResult second = analysis::tear(streams, options);
  if (first.time_bound_met || second.time_bound_met) GTEST_SKIP() << "the wall clock stopped a run first";
  EXPECT_FALSE(first.proven_minimal) << "the flowsheet is meant to need more work than the budget";
  EXPECT_TRUE(first.time_budget_reached);
  EXPECT_EQ(first.torn, second.torn);
  EXPECT_EQ(first.lower_bound, second.lower_bound);
  EXPECT_EQ(first.certificate.cycles, second.certificate.cycles);
  EXPECT_EQ(first.work_done, second.work_done);
  EXPECT_EQ(first.integer_programs, second.integer_programs);
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, first.torn));
}

}  // namespace
