#include "analysis/exact_tearing.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace gat {
namespace {

enum class ArcState : char { free_arc, torn, kept };

class BranchAndBound {
 public:
  BranchAndBound(const TearProblem& problem, const TearSet& incumbent, std::uint64_t node_limit)
      : problem_(problem), graph_(problem), node_limit_(node_limit),
        state_(problem.arcs.size(), ArcState::free_arc),
        best_torn_(problem.arcs.size(), 0),
        dist_(static_cast<std::size_t>(problem.node_count)),
        via_(static_cast<std::size_t>(problem.node_count)),
        residual_(problem.arcs.size()) {
    for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
      if (problem.arcs[i].fixed) state_[i] = ArcState::kept;
    }
    for (std::int32_t arc : incumbent.arcs) best_torn_[static_cast<std::size_t>(arc)] = 1;
    best_weight_ = incumbent.weight;
    best_count_ = incumbent.arcs.size();
  }

  ExactOutcome run() {
    search(0.0, 0);
    ExactOutcome outcome;
    outcome.best = tear_set_of(problem_, best_torn_);
    outcome.proven_minimal = !aborted_;
    outcome.nodes = nodes_;
    return outcome;
  }

 private:
  double tolerance() const { return 1e-9 * std::max(1.0, std::abs(best_weight_)); }

  bool improves(double weight, std::size_t count) const {
    return weight < best_weight_ - tolerance() || (weight <= best_weight_ + tolerance() && count < best_count_);
  }

  void search(double weight, std::size_t torn_count) {
    if (aborted_) return;
    if (++nodes_ > node_limit_) {
      aborted_ = true;
      return;
    }
    std::vector<std::int32_t> cycle = cycle_with_fewest_free_arcs();
    if (cycle.empty()) {
      if (improves(weight, torn_count)) record(weight, torn_count);
      return;
    }
    // Every completion tears at least one more arc, of at least the bound's weight.
    if (!improves(weight + lower_bound(), torn_count + 1)) return;

    std::vector<std::int32_t> free_arcs;
    for (std::int32_t arc : cycle) {
      if (state_[static_cast<std::size_t>(arc)] == ArcState::free_arc) free_arcs.push_back(arc);
    }
    if (free_arcs.empty()) return;  // a cycle of kept arcs: no tear set down here
    std::stable_sort(free_arcs.begin(), free_arcs.end(), [&](std::int32_t a, std::int32_t b) {
      return problem_.arcs[static_cast<std::size_t>(a)].weight < problem_.arcs[static_cast<std::size_t>(b)].weight;
    });
    std::size_t fixed_here = 0;
    for (std::int32_t arc : free_arcs) {
      const auto a = static_cast<std::size_t>(arc);
      state_[a] = ArcState::torn;
      search(weight + problem_.arcs[a].weight, torn_count + 1);
      state_[a] = ArcState::kept;  // later children keep it
      ++fixed_here;
      if (aborted_) break;
    }
    for (std::size_t i = 0; i < fixed_here; ++i) state_[static_cast<std::size_t>(free_arcs[i])] = ArcState::free_arc;
  }

  void record(double weight, std::size_t count) {
    best_weight_ = weight;
    best_count_ = count;
    for (std::size_t i = 0; i < state_.size(); ++i) best_torn_[i] = state_[i] == ArcState::torn;
  }

  // 0-1 breadth-first search from every node: kept arcs cost 0, free arcs 1.
  // Returns the arcs of a cycle with the fewest free arcs, or nothing when the
  // arcs not torn close no cycle.
  std::vector<std::int32_t> cycle_with_fewest_free_arcs() {
    const std::int32_t unreached = std::numeric_limits<std::int32_t>::max();
    std::int32_t best_cost = unreached;
    std::int32_t best_start = -1;
    std::vector<std::int32_t> best_cycle;
    for (std::int32_t start = 0; start < problem_.node_count; ++start) {
      std::fill(dist_.begin(), dist_.end(), unreached);
      dist_[static_cast<std::size_t>(start)] = 0;
      std::deque<std::int32_t> queue{start};
      std::int32_t closing = -1, closing_cost = unreached;
      while (!queue.empty()) {
        const std::int32_t v = queue.front();
        queue.pop_front();
        const std::int32_t dv = dist_[static_cast<std::size_t>(v)];
        if (dv >= std::min(best_cost, closing_cost)) continue;
        for (const Arc& arc : graph_.out_arcs(v)) {
          const ArcState s = state_[static_cast<std::size_t>(arc.stream)];
          if (s == ArcState::torn) continue;
          const std::int32_t cost = dv + (s == ArcState::free_arc ? 1 : 0);
          if (arc.head == start) {
            if (cost < closing_cost) {
              closing_cost = cost;
              closing = arc.stream;
            }
            continue;
          }
          auto& dh = dist_[static_cast<std::size_t>(arc.head)];
          if (cost < dh) {
            dh = cost;
            via_[static_cast<std::size_t>(arc.head)] = arc.stream;
            if (s == ArcState::free_arc) queue.push_back(arc.head); else queue.push_front(arc.head);
          }
        }
      }
      if (closing >= 0 && closing_cost < best_cost) {
        best_cost = closing_cost;
        best_start = start;
        best_cycle.clear();
        best_cycle.push_back(closing);
        for (std::int32_t v = problem_.arcs[static_cast<std::size_t>(closing)].tail; v != best_start;) {
          const std::int32_t arc = via_[static_cast<std::size_t>(v)];
          best_cycle.push_back(arc);
          v = problem_.arcs[static_cast<std::size_t>(arc)].tail;
        }
        if (best_cost <= 1) break;  // cannot get fewer than one free arc (zero means no way out)
      }
    }
    return best_cycle;
  }

  // Cycle packing: find a shortest cycle of usable arcs through each node in turn,
  // take its least residual weight off its free arcs, until no cycle is left.
  // Kept arcs never run out; free arcs are usable while weight remains.
  double lower_bound() {
    for (std::size_t i = 0; i < residual_.size(); ++i) residual_[i] = problem_.arcs[i].weight;
    const double exhausted = tolerance();
    auto usable = [&](std::int32_t arc) {
      const auto a = static_cast<std::size_t>(arc);
      return state_[a] == ArcState::kept || (state_[a] == ArcState::free_arc && residual_[a] > exhausted);
    };
    double bound = 0;
    const std::int32_t unreached = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t start = 0; start < problem_.node_count; ++start) {
      for (;;) {
        std::fill(dist_.begin(), dist_.end(), unreached);
        dist_[static_cast<std::size_t>(start)] = 0;
        std::deque<std::int32_t> queue{start};
        std::int32_t closing = -1;
        while (!queue.empty() && closing < 0) {
          const std::int32_t v = queue.front();
          queue.pop_front();
          for (const Arc& arc : graph_.out_arcs(v)) {
            if (!usable(arc.stream)) continue;
            if (arc.head == start) {
              closing = arc.stream;
              break;
            }
            auto& dh = dist_[static_cast<std::size_t>(arc.head)];
            if (dh == unreached) {
              dh = dist_[static_cast<std::size_t>(v)] + 1;
              via_[static_cast<std::size_t>(arc.head)] = arc.stream;
              queue.push_back(arc.head);
            }
          }
        }
        if (closing < 0) break;
        cycle_.clear();
        cycle_.push_back(closing);
        for (std::int32_t v = problem_.arcs[static_cast<std::size_t>(closing)].tail; v != start;) {
          const std::int32_t arc = via_[static_cast<std::size_t>(v)];
          cycle_.push_back(arc);
          v = problem_.arcs[static_cast<std::size_t>(arc)].tail;
        }
        double least = std::numeric_limits<double>::infinity();
        for (std::int32_t arc : cycle_) {
          const auto a = static_cast<std::size_t>(arc);
          if (state_[a] == ArcState::free_arc) least = std::min(least, residual_[a]);
        }
        if (!std::isfinite(least)) return std::numeric_limits<double>::infinity();  // kept arcs only
        bound += least;
        for (std::int32_t arc : cycle_) {
          const auto a = static_cast<std::size_t>(arc);
          if (state_[a] == ArcState::free_arc) residual_[a] -= least;
        }
        // Take the exhausted arc out exactly, so rounding cannot keep it usable.
        for (std::int32_t arc : cycle_) {
          const auto a = static_cast<std::size_t>(arc);
          if (state_[a] == ArcState::free_arc && residual_[a] <= exhausted) residual_[a] = 0;
        }
      }
    }
    return bound;
  }

  const TearProblem& problem_;
  const LocalDigraph graph_;
  const std::uint64_t node_limit_;
  std::vector<ArcState> state_;
  std::vector<char> best_torn_;
  double best_weight_ = 0;
  std::size_t best_count_ = 0;
  std::uint64_t nodes_ = 0;
  bool aborted_ = false;
  // Scratch space of the searches.
  std::vector<std::int32_t> dist_;
  std::vector<std::int32_t> via_;
  std::vector<double> residual_;
  std::vector<std::int32_t> cycle_;
};

}  // namespace

ExactOutcome solve_exact(const TearProblem& problem, const TearSet& incumbent, std::uint64_t node_limit) {
  return BranchAndBound(problem, incumbent, node_limit).run();
}

}  // namespace gat
