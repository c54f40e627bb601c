#include "analysis/tearing/cycle_cover_tearing.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <queue>
#include <random>
#include <tuple>
#include <optional>
#include <unordered_set>
#include <vector>

#include "analysis/tearing/cycle_search.h"

namespace analysis {
namespace {

// Every this many attempts starts afresh; the others destroy and repair the best.
constexpr int restart_period = 8;

// Cycles without repeats (told apart by a hash of their arcs from the least
// one; a collision only drops a cycle), each listed under its free arcs.
class CoverFamily {
 public:
  explicit CoverFamily(const TearProblem& problem) : problem_(problem), of_arc_(problem.arcs.size()) {}

  void add(std::vector<std::int32_t> cycle) {
    if (cycle.empty() || !seen_.insert(key_of(cycle)).second) return;
    const auto index = static_cast<std::int32_t>(size_++);
    for (std::int32_t arc : cycle) {
      if (!problem_.arcs[static_cast<std::size_t>(arc)].fixed) of_arc_[static_cast<std::size_t>(arc)].push_back(index);
    }
    free_arcs_.push_back({});
    for (std::int32_t arc : cycle) {
      if (!problem_.arcs[static_cast<std::size_t>(arc)].fixed) free_arcs_.back().push_back(arc);
    }
  }

  std::size_t size() const { return size_; }
  const std::vector<std::int32_t>& cycles_through(std::int32_t arc) const { return of_arc_[static_cast<std::size_t>(arc)]; }
  const std::vector<std::int32_t>& free_arcs_of(std::int32_t cycle) const { return free_arcs_[static_cast<std::size_t>(cycle)]; }

 private:
  static std::uint64_t key_of(const std::vector<std::int32_t>& cycle) {
    const auto least = std::min_element(cycle.begin(), cycle.end()) - cycle.begin();
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      hash ^= static_cast<std::uint32_t>(cycle[(static_cast<std::size_t>(least) + i) % cycle.size()]);
      hash *= 1099511628211ull;
    }
    return hash;
  }

  const TearProblem& problem_;
  std::vector<std::vector<std::int32_t>> of_arc_;
  std::vector<std::vector<std::int32_t>> free_arcs_;  // per cycle
  std::unordered_set<std::uint64_t> seen_;
  std::size_t size_ = 0;
};

// The least-weight set of free arcs that meets every cycle in `open` (then the
// fewest), by branching on the arcs of the open cycle with the fewest; nothing
// when that takes more than `node_limit` nodes. For the repair of a few tears.
class SmallCover {
 public:
  SmallCover(const TearProblem& problem, const CoverFamily& family, std::vector<std::int32_t> open)
      : problem_(problem), family_(family), open_(std::move(open)), in_(problem.arcs.size(), 0) {}

  std::optional<std::vector<std::int32_t>> solve() {
    branch(0);
    if (nodes_ > node_limit || !found_) return std::nullopt;
    return best_;
  }

 private:
  static constexpr std::size_t node_limit = 2'000;

  bool met(std::int32_t cycle) const {
    const auto& arcs = family_.free_arcs_of(cycle);
    return std::any_of(arcs.begin(), arcs.end(), [&](std::int32_t a) { return in_[static_cast<std::size_t>(a)] != 0; });
  }
  bool beats_best(double weight, std::size_t count) const {
    return !found_ || better(weight, count, best_weight_, best_.size());
  }

  void branch(double weight) {
    if (++nodes_ > node_limit) return;
    const std::vector<std::int32_t>* narrowest = nullptr;
    for (std::int32_t cycle : open_) {
      if (met(cycle)) continue;
      const auto& arcs = family_.free_arcs_of(cycle);
      if (!narrowest || arcs.size() < narrowest->size()) narrowest = &arcs;
    }
    if (!narrowest) {
      if (beats_best(weight, picks_.size())) {
        best_ = picks_;
        best_weight_ = weight;
        found_ = true;
      }
      return;
    }
    for (std::int32_t arc : *narrowest) {
      const double w = problem_.arcs[static_cast<std::size_t>(arc)].weight;
      if (!beats_best(weight + w, picks_.size() + 1)) continue;
      in_[static_cast<std::size_t>(arc)] = 1;
      picks_.push_back(arc);
      branch(weight + w);
      picks_.pop_back();
      in_[static_cast<std::size_t>(arc)] = 0;
      if (nodes_ > node_limit) return;
    }
  }

  const TearProblem& problem_;
  const CoverFamily& family_;
  const std::vector<std::int32_t> open_;
  ArcFlags in_;
  std::vector<std::int32_t> picks_, best_;
  double best_weight_ = 0;
  bool found_ = false;
  std::size_t nodes_ = 0;
};

// Open cycles the repair solves exactly, at most.
constexpr std::size_t exact_repair_cycles = 48;

// Step 1: a hitting set of the family that holds the arcs flagged in `kept`
// (one flag per arc): the cycles these leave open met exactly when they are
// few, else greedily; then the arcs it can do without taken out again, heaviest
// first. `bias` scales each arc's appeal.
ArcFlags greedy_hitting_set(const TearProblem& problem, const CoverFamily& family, const std::vector<double>& bias,
                                     const ArcFlags& kept) {
  const std::size_t m = problem.arcs.size();
  std::vector<std::int32_t> unmet(m, 0);  // cycles through the arc not yet met
  for (std::size_t a = 0; a < m; ++a) unmet[a] = static_cast<std::int32_t>(family.cycles_through(static_cast<std::int32_t>(a)).size());
  ArcFlags chosen(m, 0);
  std::vector<char> met(family.size(), 0);  // per cycle
  auto choose = [&](std::int32_t arc) {
    chosen[static_cast<std::size_t>(arc)] = 1;
    for (std::int32_t cycle : family.cycles_through(arc)) {
      if (met[static_cast<std::size_t>(cycle)]) continue;
      met[static_cast<std::size_t>(cycle)] = 1;
      for (std::int32_t other : family.free_arcs_of(cycle)) --unmet[static_cast<std::size_t>(other)];
    }
  };
  bool any_kept = false;
  for (std::size_t a = 0; a < m; ++a) {
    if (!kept[a]) continue;
    choose(static_cast<std::int32_t>(a));
    any_kept = true;
  }
  std::vector<std::int32_t> open;
  for (std::size_t c = 0; any_kept && c < family.size() && open.size() <= exact_repair_cycles; ++c) {
    if (!met[c]) open.push_back(static_cast<std::int32_t>(c));
  }
  if (any_kept && open.size() <= exact_repair_cycles) {
    if (const auto picks = SmallCover(problem, family, std::move(open)).solve()) {
      for (std::int32_t arc : *picks) choose(arc);
    }
  }
  auto appeal = [&](std::size_t a) {
    const double w = problem.arcs[a].weight;
    return std::make_tuple(w == 0, unmet[a] * bias[a] / (w == 0 ? 1.0 : w));
  };
  using Entry = std::tuple<bool, double, std::int32_t>;  // (weighs nothing, appeal, arc): largest first
  std::priority_queue<Entry> candidates;
  for (std::size_t a = 0; a < m; ++a) {
    if (unmet[a] > 0) candidates.push(std::tuple_cat(appeal(a), std::make_tuple(static_cast<std::int32_t>(a))));
  }
  while (!candidates.empty()) {
    const auto [zero, value, arc] = candidates.top();
    candidates.pop();
    const auto a = static_cast<std::size_t>(arc);
    if (chosen[a] || unmet[a] == 0) continue;
    if (std::make_tuple(zero, value) != appeal(a)) {  // stale: its cycles were met meanwhile
      candidates.push(std::tuple_cat(appeal(a), std::make_tuple(arc)));
      continue;
    }
    choose(arc);
  }

  std::vector<std::int32_t> meeting(family.size(), 0);  // chosen arcs on each cycle
  std::vector<std::int32_t> picked;
  for (std::size_t a = 0; a < m; ++a) {
    if (!chosen[a]) continue;
    picked.push_back(static_cast<std::int32_t>(a));
    for (std::int32_t cycle : family.cycles_through(static_cast<std::int32_t>(a))) ++meeting[static_cast<std::size_t>(cycle)];
  }
  std::stable_sort(picked.begin(), picked.end(), [&](std::int32_t x, std::int32_t y) {
    return problem.arcs[static_cast<std::size_t>(x)].weight > problem.arcs[static_cast<std::size_t>(y)].weight;
  });
  for (std::int32_t arc : picked) {
    const auto& cycles = family.cycles_through(arc);
    if (!std::all_of(cycles.begin(), cycles.end(), [&](std::int32_t c) { return meeting[static_cast<std::size_t>(c)] > 1; })) continue;
    chosen[static_cast<std::size_t>(arc)] = 0;
    for (std::int32_t cycle : cycles) --meeting[static_cast<std::size_t>(cycle)];
  }
  return chosen;
}

// Takes out of `kept` a random arc of `best` and a few more of its arcs that
// share a cycle with it, so that the repair can rearrange them together.
void drop_related(const CoverFamily& family, const TearSet& best, ArcFlags& kept, std::mt19937& random) {
  if (best.arcs.empty()) return;
  const std::int32_t first = best.arcs[random() % best.arcs.size()];
  std::vector<std::int32_t> near{first};
  for (std::int32_t cycle : family.cycles_through(first)) {
    for (std::int32_t arc : family.free_arcs_of(cycle)) {
      if (kept[static_cast<std::size_t>(arc)] && arc != first) near.push_back(arc);
    }
  }
  std::shuffle(near.begin() + 1, near.end(), random);
  const std::size_t dropped = std::min<std::size_t>(near.size(), 2 + random() % 5);
  for (std::size_t d = 0; d < dropped; ++d) kept[static_cast<std::size_t>(near[d])] = 0;
}

// The shortest cycle through each of `arcs` avoiding the `torn` ones joins the
// family; on large subproblems these searches add up, so they stop at `stop`.
void add_cycles_through(const std::vector<std::int32_t>& arcs, const ArcFlags& torn, CoverFamily& family,
                        CycleSearch& search, const HeuristicOptions& options) {
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    if (i % 64 == 63) {
      search.charge(options.stop);
      if (options.stopped()) return;
    }
    family.add(search.shortest_through(arcs[i], torn));
  }
  search.charge(options.stop);
}

// Steps 1 and 2 until the hitting set tears every cycle, the family growing on
// the way; nothing when `options.stop` comes first.
std::optional<ArcFlags> cover(const TearProblem& problem, CoverFamily& family, CycleSearch& search,
                                       const std::vector<double>& bias, const ArcFlags& kept,
                                       const HeuristicOptions& options) {
  // Each round adds cycles the hitting set misses, so it ends; later rounds keep
  // the hitting set and meet only what is new.
  ArcFlags torn = greedy_hitting_set(problem, family, bias, kept);
  options.charge(family.size() + problem.arcs.size());
  while (!options.stopped()) {
    const std::vector<std::int32_t> back = search.back_arcs(torn);
    search.charge(options.stop);
    if (back.empty()) return torn;
    const std::size_t known = family.size();
    add_cycles_through(back, torn, family, search, options);
    if (family.size() == known) break;  // only a hash collision: no way on
    torn = greedy_hitting_set(problem, family, bias, torn);
    options.charge(family.size() + problem.arcs.size());
  }
  return std::nullopt;
}

}  // namespace

TearSet cover_cycles(const TearProblem& problem, const TearSet& start, int patience, const HeuristicOptions& options) {
  const LocalDigraph graph(problem);
  CycleSearch search(problem, graph);
  CoverFamily family(problem);
  const ArcFlags nothing_torn(problem.arcs.size(), 0);
  add_cycles_through(search.back_arcs(nothing_torn), nothing_torn, family, search, options);

  TearSet best = start;
  std::mt19937 random(271828);  // fixed: the same problem always gets the same answer
  std::uniform_real_distribution<double> spread(0.8, 1.25);
  std::vector<double> bias(problem.arcs.size(), 1.0);
  HeuristicOptions light = options;  // candidates get the node moves only
  light.window = 0;
  for (int attempt = 0, stalled = 0; stalled < patience && !options.stopped(); ++attempt) {
    ArcFlags kept(problem.arcs.size(), 0);
    if (attempt % restart_period != 0) {
      // Destroy and repair: the best tear set less a few of its arcs, covered again.
      kept = flags_of_tear_set(problem, best);
      drop_related(family, best, kept, random);
    }
    for (double& b : bias) b = attempt == 0 ? 1.0 : spread(random);
    const std::optional<ArcFlags> torn = cover(problem, family, search, bias, kept, options);
    if (!torn) break;
    TearSet candidate = improve_tear_set(problem, *torn, light);
    stalled = better(candidate, best) ? 0 : stalled + 1;
    if (!better(best, candidate)) best = std::move(candidate);  // equal ones let the search drift
  }
  if (!options.stopped()) best = improve_tear_set(problem, flags_of_tear_set(problem, best), light);
  return best;
}

}  // namespace analysis
