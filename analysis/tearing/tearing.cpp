#include "analysis/tearing/tearing.h"

#include <algorithm>
#include <memory>
#include <string>

#include "analysis/tearing/cycle_cover_tearing.h"
#include "analysis/tearing/exact_tearing.h"
#include "analysis/tearing/heuristic_tearing.h"
#include "analysis/graph/model_error.h"
#include "analysis/graph/strong_components.h"
#include "analysis/tearing/tear_problem.h"
#include "analysis/tearing/tear_reduction.h"
#include "analysis/tearing/work_budget.h"

namespace analysis {
namespace {

std::string stream_list(const std::vector<StreamId>& ids) {
  std::string out;
  for (StreamId id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out;
}

[[noreturn]] void refuse_fixed_cycle(const std::vector<StreamId>& streams, const std::vector<UnitId>& units) {
  std::string path;
  for (UnitId unit : units) path += std::to_string(unit) + " -> ";
  path += std::to_string(units.front());
  throw ModelError(ErrorKind::bad_parameter, "units " + path + " form a cycle of not-torn streams (" +
                                                 stream_list(streams) + "), which no tear set can open");
}

// The partition a torn stream is reported in: its own, or for a stream between
// partitions the one it enters (the one it leaves when it goes to the outside).
std::int32_t reporting_partition(const Stream& s, const UnitGraph& graph, const Partitioning& partitioning) {
  const NodeIndex node = graph.node_of(s.to != outside_unit ? s.to : s.from);
  return partitioning.partition_of(node);
}

// A strongly connected part of a reduced partition remainder, and how its arcs
// lead back to streams.
struct Subproblem {
  std::shared_ptr<const TearProblem> original;      // arcs' `stream`: index in the stream list
  std::shared_ptr<const TearReduction> reduction;   // of `original`
  TearProblem problem;                              // arcs' `stream`: reduced arc

  std::int32_t stream_of(std::int32_t arc) const {
    return original->arcs[static_cast<std::size_t>(reduction->representative(reduced_arc(arc)))].stream;
  }
  // Stream indices of a cycle of `problem`'s arcs, in path order.
  std::vector<std::int32_t> streams_of_cycle(const std::vector<std::int32_t>& cycle) const {
    std::vector<std::int32_t> out;
    for (std::int32_t arc : cycle) {
      for (std::int32_t a : reduction->path(reduced_arc(arc))) out.push_back(original->arcs[static_cast<std::size_t>(a)].stream);
    }
    return out;
  }

 private:
  std::int32_t reduced_arc(std::int32_t arc) const { return problem.arcs[static_cast<std::size_t>(arc)].stream; }
};

class FlowsheetTearing {
 public:
  FlowsheetTearing(const std::vector<Stream>& streams, const UnitGraph& graph, const Partitioning& partitioning,
                   const TearingOptions& options)
      : streams_(streams), graph_(graph), partitioning_(partitioning),
        schedule_(options.schedule), meter_(WallClock::now() + options.time_budget, options.schedule.rates),
        budget_(meter_, options.schedule.rates.of_milliseconds(static_cast<std::uint64_t>(
                            std::max<std::int64_t>(0, options.time_budget.count())))),
        local_(static_cast<std::size_t>(graph.node_count()), -1) {
    result_.torn_flags.assign(streams.size(), 0);
    result_.torn_in_partition.resize(partitioning.count());
  }

  TearingResult run() {
    for (std::size_t i = 0; i < streams_.size(); ++i) {
      const Stream& s = streams_[i];
      if (s.torn && s.not_torn) {
        throw ModelError(ErrorKind::bad_parameter,
                         "stream " + std::to_string(s.id) + " has both the torn and the not-torn property");
      }
      if (!s.torn) continue;
      mark_torn(i);
      result_.certificate.forced.push_back(s.id);
      bound_ += s.weight;
    }
    for (std::size_t p = 0; p < partitioning_.count(); ++p) collect_subproblems(p);
    solve_subproblems();
    for (std::size_t i = 0; i < streams_.size(); ++i) {
      if (!result_.torn_flags[i]) continue;
      const Stream& s = streams_[i];
      result_.torn.push_back(s.id);
      result_.total_weight += s.weight;
      result_.torn_in_partition[static_cast<std::size_t>(reporting_partition(s, graph_, partitioning_))].push_back(s.id);
    }
    std::sort(result_.torn.begin(), result_.torn.end());
    for (auto& ids : result_.torn_in_partition) std::sort(ids.begin(), ids.end());
    result_.lower_bound = result_.proven_minimal ? result_.total_weight : std::min(bound_, result_.total_weight);
    result_.time_bound_met = meter_.time_bound_met();
    result_.work_done = meter_.done();
    return std::move(result_);
  }

 private:
  void mark_torn(std::size_t stream) { result_.torn_flags[stream] = 1; }

  // Tears the partition's self-loops and keeps its strongly connected remainder.
  void collect_subproblems(std::size_t p) {
    const Range<NodeIndex> nodes = partitioning_.nodes(p);
    TearProblem whole;
    whole.node_count = static_cast<std::int32_t>(nodes.size());
    for (const NodeIndex* node = nodes.begin(); node != nodes.end(); ++node) {
      local_[static_cast<std::size_t>(*node)] = static_cast<std::int32_t>(node - nodes.begin());
    }
    bool cyclic = false;
    for (NodeIndex node : nodes) {
      for (const Arc& arc : graph_.out_arcs(node)) {
        if (partitioning_.partition_of(arc.head) != static_cast<std::int32_t>(p)) continue;
        cyclic = true;  // an arc inside a partition lies on a cycle
        const auto i = static_cast<std::size_t>(arc.stream);
        const Stream& s = streams_[i];
        if (s.torn) continue;
        if (arc.head == node) {
          if (s.not_torn) refuse_fixed_cycle({s.id}, {s.from});
          mark_torn(i);
          result_.certificate.cycles.push_back({s.id});
          bound_ += s.weight;
          continue;
        }
        whole.arcs.push_back(TearArc{local_[static_cast<std::size_t>(node)], local_[static_cast<std::size_t>(arc.head)],
                                     s.weight, s.not_torn, static_cast<std::int32_t>(i)});
      }
    }
    if (cyclic) ++result_.cyclic_partitions;
    if (whole.arcs.empty()) return;
    for (TearProblem& part : strongly_connected_parts(whole)) {
      refuse_if_fixed_cycle(part);
      auto original = std::make_shared<const TearProblem>(std::move(part));
      auto reduction = std::make_shared<const TearReduction>(*original);
      for (std::size_t f = 0; f < reduction->forced().size(); ++f) {
        const auto stream = static_cast<std::size_t>(original->arcs[static_cast<std::size_t>(reduction->forced()[f])].stream);
        mark_torn(stream);
        bound_ += streams_[stream].weight;
        std::vector<StreamId> ids;
        for (std::int32_t a : reduction->forcing_cycles()[f]) ids.push_back(streams_[static_cast<std::size_t>(original->arcs[static_cast<std::size_t>(a)].stream)].id);
        result_.certificate.cycles.push_back(std::move(ids));
      }
      for (TearProblem& reduced : strongly_connected_parts(reduction->reduced())) {
        subproblems_.push_back(Subproblem{original, reduction, std::move(reduced)});
      }
    }
  }

  // Forced tears and self-loops may have opened the partition: solve each
  // strongly connected remainder on its own.
  static std::vector<TearProblem> strongly_connected_parts(const TearProblem& whole) {
    const LocalDigraph graph(whole);
    std::int32_t count = 0;
    const std::vector<std::int32_t> component = strong_components(graph, count);
    std::vector<std::int32_t> size(static_cast<std::size_t>(count), 0), renumbered(component.size());
    for (std::size_t v = 0; v < component.size(); ++v) renumbered[v] = size[static_cast<std::size_t>(component[v])]++;
    std::vector<TearProblem> parts(static_cast<std::size_t>(count));
    for (std::size_t c = 0; c < parts.size(); ++c) parts[c].node_count = size[c];
    for (const TearArc& a : whole.arcs) {
      const auto ct = component[static_cast<std::size_t>(a.tail)];
      if (ct != component[static_cast<std::size_t>(a.head)]) continue;  // no longer on a cycle
      TearArc local = a;
      local.tail = renumbered[static_cast<std::size_t>(a.tail)];
      local.head = renumbered[static_cast<std::size_t>(a.head)];
      parts[static_cast<std::size_t>(ct)].arcs.push_back(local);
    }
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const TearProblem& t) { return t.arcs.empty(); }),
                parts.end());
    return parts;
  }

  void refuse_if_fixed_cycle(const TearProblem& problem) const {
    auto cycle = fixed_cycle(problem);
    if (!cycle) return;
    std::vector<StreamId> ids;
    std::vector<UnitId> units;
    for (std::int32_t arc : *cycle) {
      const Stream& s = streams_[static_cast<std::size_t>(problem.arcs[static_cast<std::size_t>(arc)].stream)];
      ids.push_back(s.id);
      units.push_back(s.from);
    }
    refuse_fixed_cycle(ids, units);
  }

  // The heuristic's tear set of a reduced part, worked on until `stop` is spent,
  // no worse than `start`. Large parts are only polished from `start`, leaving their time
  // to the exact search, whose bound they need most. Parts small enough for
  // restarts get greedy covers of a growing cycle family first, then the ordering
  // heuristic afresh, also with the dominated arcs that the reduction fixed free
  // (they narrow the orders it may try), each of them torn then swapped for its
  // dominator.
  TearSet first_tear_set(const Subproblem& sub, const TearSet& start, const Budget& stop) const {
    HeuristicOptions options;
    options.stop = stop;
    const bool small = sub.problem.arcs.size() <= options.restart_arc_limit;
    if (!small) return improve_tear_set(sub.problem, flags_of_tear_set(sub.problem, start), options);
    TearSet best = cover_cycles(sub.problem, start, schedule_.cover_patience, options);
    if (TearSet own = solve_heuristic(sub.problem, options); better(own, best)) best = std::move(own);
    if (options.stopped()) return best;
    if (TearSet loose = loose_heuristic(sub, options); better(loose, best)) best = std::move(loose);
    return best;
  }

  // The ordering heuristic with the dominated arcs free, its tears of them
  // swapped for their dominators.
  static TearSet loose_heuristic(const Subproblem& sub, const HeuristicOptions& options) {
    TearProblem loose = sub.problem;
    std::vector<std::int32_t> local_arc(sub.reduction->reduced().arcs.size(), -1);
    for (std::size_t i = 0; i < loose.arcs.size(); ++i) {
      const std::int32_t reduced = loose.arcs[i].stream;
      local_arc[static_cast<std::size_t>(reduced)] = static_cast<std::int32_t>(i);
      if (sub.reduction->dominated(reduced)) loose.arcs[i].fixed = false;
    }
    ArcFlags torn(loose.arcs.size(), 0);
    for (std::int32_t arc : solve_heuristic(loose, options).arcs) {
      const std::int32_t reduced = loose.arcs[static_cast<std::size_t>(arc)].stream;
      if (!sub.reduction->dominated(reduced)) {
        torn[static_cast<std::size_t>(arc)] = 1;
        continue;
      }
      const std::int32_t dominator = sub.reduction->dominator(reduced);
      if (dominator >= 0 && local_arc[static_cast<std::size_t>(dominator)] >= 0) {
        torn[static_cast<std::size_t>(local_arc[static_cast<std::size_t>(dominator)])] = 1;
      }
    }
    return improve_tear_set(sub.problem, torn, options);
  }

  // What is known of one subproblem so far.
  struct Answer {
    TearSet best;
    double lower_bound = 0;
    std::vector<std::vector<std::int32_t>> certificate;  // of lower_bound
    bool proven = false;
    bool settled = false;  // more time would not change it: proven, or the search ended early
    bool exact_weights = true;
  };

  // The work left, in proportion to `arcs` of `arcs_left`.
  Budget share_of_work(std::size_t arcs, std::size_t arcs_left) const {
    if (arcs_left == 0) return budget_.part(0);
    return budget_.part(static_cast<double>(arcs) / static_cast<double>(arcs_left));
  }

  // Every subproblem gets the quick tear set first, so that a spent budget still
  // returns a valid answer at once, with the cheap bound the exact search starts
  // from. Then each, smallest first, gets its share of the work left for the
  // heuristic and the exact search, so that the easy ones are proven early and
  // none starves the rest; what the settled ones leave goes, round by round, to
  // those still open.
  void solve_subproblems() {
    std::vector<Answer> answers(subproblems_.size());
    for (std::size_t i = 0; i < subproblems_.size(); ++i) answers[i].best = quick_tear_set(subproblems_[i].problem);
    std::vector<std::size_t> order(subproblems_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return subproblems_[a].problem.arcs.size() < subproblems_[b].problem.arcs.size();
    });
    for (bool first_round = true;; first_round = false) {
      std::size_t arcs_left = 0;
      for (std::size_t i : order) {
        if (!answers[i].settled) arcs_left += subproblems_[i].problem.arcs.size();
      }
      if (arcs_left == 0 || (!first_round && budget_.spent())) break;
      for (std::size_t i : order) {
        if (answers[i].settled) continue;
        const std::size_t arcs = subproblems_[i].problem.arcs.size();
        const Budget share = share_of_work(arcs, arcs_left);
        arcs_left -= arcs;
        if (first_round && !share.spent()) {
          // The heuristic's part, at most: most of it, since only a short share
          // (where the exact search has no time to pay off) lets the covers
          // run that long.
          answers[i].best = first_tear_set(subproblems_[i], answers[i].best, share.part(schedule_.heuristic_share));
        }
        search_exactly(subproblems_[i], answers[i], share);
      }
    }
    result_.subproblems = static_cast<std::int32_t>(subproblems_.size());
    for (std::size_t i = 0; i < subproblems_.size(); ++i) record(subproblems_[i], answers[i]);
  }

  void search_exactly(const Subproblem& sub, Answer& answer, const Budget& until) {
    ExactOutcome exact = solve_exact(sub.problem, answer.best, until, schedule_);
    result_.integer_programs += exact.rounds;
    answer.best = std::move(exact.best);  // never worse than the tear set it started from
    if (exact.lower_bound > answer.lower_bound || answer.certificate.empty()) {
      answer.lower_bound = exact.lower_bound;
      answer.certificate = std::move(exact.certificate);
    }
    answer.proven = exact.proven_minimal;
    answer.exact_weights = exact.exact_weights;
    answer.settled = answer.proven || !until.spent();
  }

  void record(const Subproblem& sub, const Answer& answer) {
    bound_ += answer.lower_bound;
    if (answer.proven) {
      ++result_.proven_subproblems;
    } else {
      result_.proven_minimal = false;
      if (!answer.settled) result_.time_budget_reached = true;
    }
    if (!answer.exact_weights) result_.exact_weights = false;
    for (const auto& cycle : answer.certificate) {
      std::vector<StreamId> ids;
      for (std::int32_t stream : sub.streams_of_cycle(cycle)) ids.push_back(streams_[static_cast<std::size_t>(stream)].id);
      result_.certificate.cycles.push_back(std::move(ids));
    }
    for (std::int32_t arc : answer.best.arcs) mark_torn(static_cast<std::size_t>(sub.stream_of(arc)));
  }

  const std::vector<Stream>& streams_;
  const UnitGraph& graph_;
  const Partitioning& partitioning_;
  const SearchSchedule& schedule_;
  WorkMeter meter_;
  const Budget budget_;  // on meter_: the work of the time budget, within it
  std::vector<std::int32_t> local_;  // node -> index within its partition
  std::vector<Subproblem> subproblems_;
  double bound_ = 0;                 // forced weight, self-loops and the subproblems' bounds
  TearingResult result_;
};

}  // namespace

double TearingResult::gap_percent() const {
  if (proven_minimal || total_weight <= 0) return 0;
  return (total_weight - lower_bound) / total_weight * 100;
}

TearingResult tear(const std::vector<Stream>& streams, const UnitGraph& graph, const Partitioning& partitioning,
                   const TearingOptions& options) {
  return FlowsheetTearing(streams, graph, partitioning, options).run();
}

TearingResult tear(const std::vector<Stream>& streams, const TearingOptions& options) {
  const UnitGraph graph(streams);
  const Partitioning partitioning(graph);
  return tear(streams, graph, partitioning, options);
}

}  // namespace analysis
