// Small tearing subproblems for the tests of the tearing units, and checks of
// them written without the library's graph code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tearing/tear_problem.h"

namespace tear_problems {

using analysis::TearProblem;

struct Arc {
  std::int32_t tail, head;
  double weight;
  bool fixed;
};

// Arc i carries stream i.
inline TearProblem problem_of(std::int32_t nodes, const std::vector<Arc>& arcs) {
  TearProblem problem;
  problem.node_count = nodes;
  for (const Arc& a : arcs) {
    problem.arcs.push_back({a.tail, a.head, a.weight, a.fixed, static_cast<std::int32_t>(problem.arcs.size())});
  }
  return problem;
}

// True when the arcs not in `torn` (one flag per arc) leave no cycle, by
// Kahn's algorithm.
inline bool acyclic_without(const TearProblem& problem, const std::vector<char>& torn) {
  std::vector<std::int32_t> in_degree(static_cast<std::size_t>(problem.node_count), 0);
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (!torn[i]) ++in_degree[static_cast<std::size_t>(problem.arcs[i].head)];
  }
  std::vector<std::int32_t> ready;
  for (std::int32_t v = 0; v < problem.node_count; ++v) {
    if (in_degree[static_cast<std::size_t>(v)] == 0) ready.push_back(v);
  }
  std::int32_t done = 0;
  while (!ready.empty()) {
    const std::int32_t v = ready.back();
    ready.pop_back();
    ++done;
    for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
      if (torn[i] || problem.arcs[i].tail != v) continue;
      if (--in_degree[static_cast<std::size_t>(problem.arcs[i].head)] == 0) ready.push_back(problem.arcs[i].head);
    }
  }
  return done == problem.node_count;
}

// The least weight of a tear set and one such set, by trying every subset of
// the free arcs (at most about 20); nothing when the fixed arcs close a cycle.
struct Least {
  double weight = 0;
  std::vector<char> torn;
};
inline std::optional<Least> least_tear(const TearProblem& problem) {
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (!problem.arcs[i].fixed) free.push_back(i);
  }
  std::optional<Least> best;
  for (std::uint32_t mask = 0; mask < (1u << free.size()); ++mask) {
    Least candidate{0, std::vector<char>(problem.arcs.size(), 0)};
    for (std::size_t j = 0; j < free.size(); ++j) {
      if (!(mask & (1u << j))) continue;
      candidate.torn[free[j]] = 1;
      candidate.weight += problem.arcs[free[j]].weight;
    }
    if ((!best || candidate.weight < best->weight) && acyclic_without(problem, candidate.torn)) best = candidate;
  }
  return best;
}

// One flag per arc, set for every free arc: the heaviest tear set there is.
inline std::vector<char> every_free_arc(const TearProblem& problem) {
  std::vector<char> torn(problem.arcs.size(), 0);
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) torn[i] = !problem.arcs[i].fixed;
  return torn;
}

// What is wrong with `set` as a tear set of `problem`, or "" when nothing is:
// its arcs ascending and free, its weight their sum, no cycle left.
inline std::string tear_set_faults(const TearProblem& problem, const analysis::TearSet& set) {
  if (!std::is_sorted(set.arcs.begin(), set.arcs.end())) return "arcs not ascending";
  std::vector<char> torn(problem.arcs.size(), 0);
  double weight = 0;
  for (std::int32_t arc : set.arcs) {
    const auto i = static_cast<std::size_t>(arc);
    if (problem.arcs[i].fixed) return "fixed arc " + std::to_string(arc) + " torn";
    torn[i] = 1;
    weight += problem.arcs[i].weight;
  }
  if (set.weight != weight) return "weight " + std::to_string(set.weight) + ", its arcs weigh " + std::to_string(weight);
  if (!acyclic_without(problem, torn)) return "a cycle is left";
  return "";
}

// A small random multigraph without self-loops: 3 to 6 nodes, 5 to 12 arcs of
// weight 1 to 4, one arc in five fixed. Its fixed arcs may close a cycle.
inline TearProblem random_problem(std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::int32_t nodes = 3 + static_cast<std::int32_t>(random() % 4);
  std::vector<Arc> arcs;
  const std::size_t count = 5 + random() % 8;
  while (arcs.size() < count) {
    const auto tail = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(nodes));
    const auto head = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(nodes));
    if (tail == head) continue;
    arcs.push_back({tail, head, static_cast<double>(1 + random() % 4), random() % 5 == 0});
  }
  return problem_of(nodes, arcs);
}

// The first `count` random problems (by seed, from 1) that have a tear set,
// with their least.
struct Tearable {
  std::uint32_t seed;
  TearProblem problem;
  Least least;
};
inline std::vector<Tearable> tearable_problems(std::size_t count) {
  std::vector<Tearable> out;
  for (std::uint32_t seed = 1; out.size() < count; ++seed) {
    TearProblem problem = random_problem(seed);
    if (std::optional<Least> least = least_tear(problem)) out.push_back({seed, std::move(problem), std::move(*least)});
  }
  return out;
}

}  // namespace tear_problems
