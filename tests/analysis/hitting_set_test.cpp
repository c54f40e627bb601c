// The least-cost hitting-set program against brute force around the cutoff
// (the solver prunes at cutoff - 1, which must neither lose the least set
// below the cutoff nor let one at the cutoff through), with and without the
// sets met once; a deadline that stops it never proves too much.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/tearing/hitting_set.h"
#include "analysis/tearing/sets_met_once.h"

#include "set_systems.h"

namespace {

using set_systems::brute_force_least_cost;
using set_systems::hits_every_set;
using set_systems::Instance;
using set_systems::make;
using set_systems::SetSystem;

class HittingSetCutoff : public ::testing::TestWithParam<SetSystem> {};

TEST_P(HittingSetCutoff, FindsTheLeastCostBelowTheCutoffAndProvesNoneBelowIt) {
  const Instance instance = make(GetParam());
  const std::int64_t least = brute_force_least_cost(instance);
  ASSERT_GT(least, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (const bool told_met_once : {false, true}) {
    SCOPED_TRACE(told_met_once ? "told the sets met once" : "covering rows only");
    const auto solve = [&](std::int64_t cutoff) {
      const std::vector<std::size_t> met_once =
          told_met_once ? analysis::sets_met_once(instance.cost, instance.usable, instance.sets, cutoff, deadline)
                        : std::vector<std::size_t>{};
      return analysis::least_cost_hitting_set(instance.cost, instance.usable, instance.sets, cutoff, deadline, met_once);
    };

    for (const std::int64_t cutoff : {least + 1, 2 * least + 1000}) {
      const analysis::HittingSetAnswer answer = solve(cutoff);
      ASSERT_TRUE(answer.found) << "cutoff " << cutoff;
      EXPECT_TRUE(answer.optimal);
      EXPECT_EQ(answer.cost, least);
      EXPECT_EQ(answer.lower_bound, least);
      std::int64_t total = 0;
      for (std::int32_t e : answer.chosen) {
        EXPECT_TRUE(instance.usable[static_cast<std::size_t>(e)]) << "element " << e << " may not be chosen";
        total += instance.cost[static_cast<std::size_t>(e)];
      }
      EXPECT_EQ(total, answer.cost);
      EXPECT_TRUE(hits_every_set(instance, answer.chosen));
    }

    // At the least cost itself nothing is cheaper: the solve proves it.
    const analysis::HittingSetAnswer none = solve(least);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.optimal);
    EXPECT_EQ(none.lower_bound, least);
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, HittingSetCutoff, ::testing::ValuesIn(set_systems::systems()),
                         [](const auto& info) { return info.param.name; });

// A deadline that stops the solver leaves the answer unproven; it never says
// that nothing lies below the cutoff. CBC stopped by its time limit while
// preprocessing reports such programs infeasible, so deadlines are swept
// across one whole solve, where some fall in its preprocessing.
TEST(HittingSetDeadline, StoppingTheSolverNeverProvesTooMuch) {
  const auto after = [](std::chrono::steady_clock::duration wait) { return std::chrono::steady_clock::now() + wait; };
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Instance instance = make(SetSystem{"", 440, 127, 1, 0, seed});
    const auto solve = [&](std::int64_t cutoff, analysis::Budget deadline) {
      return analysis::least_cost_hitting_set(instance.cost, instance.usable, instance.sets, cutoff, deadline);
    };
    const std::int64_t everything = std::accumulate(instance.cost.begin(), instance.cost.end(), std::int64_t{0});
    const analysis::HittingSetAnswer least = solve(everything + 1, after(std::chrono::seconds(60)));
    ASSERT_TRUE(least.found && least.optimal);
    // A hitting set of that cost exists, whatever the solver's proofs.
    ASSERT_TRUE(hits_every_set(instance, least.chosen));
    const std::int64_t cutoff = least.cost + 1;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(solve(cutoff, after(std::chrono::seconds(60))).optimal);
    const auto whole = std::chrono::steady_clock::now() - started;
    constexpr int steps = 50;
    for (int step = 1; step <= steps + steps / 5; ++step) {
      const analysis::HittingSetAnswer answer = solve(cutoff, after(whole * step / steps));
      EXPECT_LE(answer.lower_bound, least.cost) << "deadline at " << step << "/" << steps << " of a whole solve";
      EXPECT_TRUE(answer.found || !answer.optimal) << "deadline at " << step << "/" << steps << " of a whole solve";
    }
  }
}

}  // namespace
