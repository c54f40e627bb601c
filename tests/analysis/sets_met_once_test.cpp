// The sets every hitting set below a cutoff meets only once, checked against
// every hitting set below the cutoff, also when found bit by bit as the sets
// grow and the cutoff moves.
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

#include "analysis/tearing/sets_met_once.h"

#include "set_systems.h"

namespace {

using set_systems::brute_force_least_cost;
using set_systems::cost_of;
using set_systems::hitting_sets;
using set_systems::Instance;
using set_systems::make;
using set_systems::SetSystem;
using set_systems::times_met;

class SetsMetOnceCutoff : public ::testing::TestWithParam<SetSystem> {};

// Just above the least cost, where sets are met once if ever, every set said
// to be met once is met once by every hitting set below the cutoff.
TEST_P(SetsMetOnceCutoff, SetsSaidMetOnceAreMetOnceByEveryHittingSetBelowTheCutoff) {
  const Instance instance = make(GetParam());
  const std::vector<std::uint32_t> all = hitting_sets(instance);
  const std::int64_t least = brute_force_least_cost(instance);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (const std::int64_t cutoff : {least + 1, least + 2, least + GetParam().least_cost + 1}) {
    for (std::size_t s : analysis::sets_met_once(instance.cost, instance.usable, instance.sets, cutoff, deadline)) {
      for (std::uint32_t mask : all) {
        if (cost_of(instance, mask) >= cutoff) continue;
        EXPECT_EQ(times_met(instance.sets[s], mask), 1) << "set " << s << ", cutoff " << cutoff << ", mask " << mask;
      }
    }
  }
}

// Asked again as the sets grow and the cutoff moves, a search that picks up
// where the last one stopped still says only what holds (a higher cutoff undoes
// what a lower one showed), and loses nothing it said before at that cutoff or
// a higher one.
TEST_P(SetsMetOnceCutoff, SetsMetOnceFoundBitByBitStillHold) {
  const Instance instance = make(GetParam());
  const std::vector<std::uint32_t> all = hitting_sets(instance);
  const std::int64_t least = brute_force_least_cost(instance);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  analysis::MetOnceProgress progress;
  std::vector<std::size_t> before;
  std::int64_t before_cutoff = 0;
  const std::size_t half = instance.sets.size() / 2, whole = instance.sets.size();
  const std::vector<std::pair<std::int64_t, std::size_t>> steps{{least + 1, half},
                                                                {least + GetParam().least_cost + 1, half},
                                                                {least + 2, half},
                                                                {least + 2, whole},
                                                                {least + 1, whole}};
  for (const auto& [cutoff, given] : steps) {
    const std::vector<std::vector<std::int32_t>> sets(instance.sets.begin(),
                                                      instance.sets.begin() + static_cast<std::ptrdiff_t>(given));
    const std::vector<std::size_t> once =
        analysis::sets_met_once(instance.cost, instance.usable, sets, cutoff, deadline, progress);
    for (std::size_t s : cutoff <= before_cutoff ? before : std::vector<std::size_t>{}) {
      EXPECT_TRUE(std::binary_search(once.begin(), once.end(), s)) << "set " << s << " lost at cutoff " << cutoff;
    }
    for (std::size_t s : once) {
      for (std::uint32_t mask : all) {
        if (cost_of(instance, mask) >= cutoff) continue;
        EXPECT_EQ(times_met(instance.sets[s], mask), 1) << "set " << s << ", cutoff " << cutoff << ", mask " << mask;
      }
    }
    before = once;
    before_cutoff = cutoff;
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, SetsMetOnceCutoff, ::testing::ValuesIn(set_systems::systems()),
                         [](const auto& info) { return info.param.name; });

// Two disjoint pairs and a set across them: every hitting set of two elements
// takes one of each pair, and {1, 2} may be met twice ({1, 2} itself).
TEST(SetsMetOnce, FindsThePairsAndNotTheSetAcross) {
  const std::vector<std::vector<std::int32_t>> sets{{0, 1}, {2, 3}, {1, 2}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  EXPECT_EQ(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 3, deadline), (std::vector<std::size_t>{0, 1}));
  // With three elements allowed, a hitting set may meet a pair twice.
  EXPECT_TRUE(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 4, deadline).empty());
  // So too when the search picks up from one at the lower cutoff.
  analysis::MetOnceProgress progress;
  EXPECT_EQ(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 3, deadline, progress).size(), 2u);
  EXPECT_TRUE(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 4, deadline, progress).empty());
  // The largest packing (the only one) puts 1 on each pair; a search out of
  // time, over one set more, leaves it as a packing of the first sets.
  const auto is_one_on_each_pair = [](const std::vector<double>& packing) {
    return packing.size() == 3 && std::abs(packing[0] - 1) < 1e-9 && std::abs(packing[1] - 1) < 1e-9 &&
           std::abs(packing[2]) < 1e-9;
  };
  EXPECT_TRUE(is_one_on_each_pair(progress.packing));
  std::vector<std::vector<std::int32_t>> more = sets;
  more.push_back({0, 3});
  analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, more, 3, std::chrono::steady_clock::now(), progress);
  EXPECT_TRUE(is_one_on_each_pair(progress.packing));
}

}  // namespace
