#include "analysis/tearing/exact_tearing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "analysis/tearing/cardinality_hitting_set.h"
#include "analysis/tearing/cycle_relaxation.h"
#include "analysis/tearing/cycle_search.h"
#include "analysis/tearing/heuristic_tearing.h"
#include "analysis/tearing/search_state.h"
#include "analysis/tearing/sets_met_once.h"
#include "analysis/tearing/tear_costs.h"
#include "analysis/tearing/tear_search.h"

namespace analysis {
namespace {

class HittingSetLoop {
 public:
  using Certifier = SearchState::Certifier;

  HittingSetLoop(const TearProblem& problem, const TearSet& incumbent, const Budget& budget,
                 const SearchSchedule& schedule)
      : problem_(problem), schedule_(schedule), graph_(problem), search_(problem, graph_), costs_(problem),
        started_(budget.position()), proof_(budget.part(schedule.proof_share)), search_budget_(budget),
        usable_(problem.arcs.size(), 0), state_(problem, costs_, incumbent) {
    repair_.window = schedule.repair_window;
    repair_.stop = budget.without_work_limit();
    polish_.stop = repair_.stop;
    std::int64_t cheapest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
      usable_[i] = !problem.arcs[i].fixed;
      if (!usable_[i]) continue;
      largest_cost_ = std::max(largest_cost_, costs_.of_arcs()[i]);
      cheapest = std::min(cheapest, costs_.of_arcs()[i]);
    }
    if (largest_cost_ > 0) cheapest_cost_ = std::max<std::int64_t>(1, cheapest);
    if (cheapest == largest_cost_ && largest_cost_ > 0) equal_cost_ = largest_cost_;
  }

  // The stages in the order of the overview (tearing/README.md); each spends
  // its part of the budget and leaves what it found in the state.
  ExactOutcome run() {
    const SearchSchedule::Stages& stages = schedule_.stages;
    if (stages.packing) pack_cycles();
    if (proof_spent()) return outcome();  // a spent budget: the packing's bound only
    const ArcFlags nothing_removed(problem_.arcs.size(), 0);
    for (std::int32_t arc : search_.back_arcs(nothing_removed)) family_.add(search_.shortest_through(arc, nothing_removed));
    if (stages.relaxation) relax();
    if (stages.brief_local_search) search_briefly();
    if (stages.dives) dive_again();
    bool only_fewer_arcs_left = false;
    while (state_.bound() < state_.best_cost() && !proof_spent()) {
      if (!only_fewer_arcs_left && weight_proven()) {
        // The weight is what the proof is about; fewer arcs at equal weight is a
        // preference, worth as much work again as the proof took (at least
        // fewer_arcs_least_ms of it), not the whole budget.
        only_fewer_arcs_left = true;
        proof_ = proof_.after(std::max(proof_.since(started_), rates().of_milliseconds(schedule_.fewer_arcs_least_ms)));
      }
      if (!round()) break;
    }
    ask_last();
    if (stages.final_local_search && !weight_proven() && state_.bound() < state_.best_cost()) {
      state_.replace_best(search_until(problem_, state_.best(), search_budget_, schedule_.cover_share, polish_));
    }
    return outcome();
  }

 private:
  // A cheap first bound: cycles packed so that each takes its least remaining
  // cost off all its free arcs (any tear set pays at least the sum taken). The
  // work is held to a few passes over the graph, whatever the deadline, so that
  // even a spent budget leaves a bound; it is only a start.
  void pack_cycles() {
    std::vector<std::int64_t> residual = costs_.of_arcs();
    ArcFlags exhausted(problem_.arcs.size(), 0);
    for (std::size_t i = 0; i < residual.size(); ++i) exhausted[i] = usable_[i] && residual[i] == 0;
    const std::uint64_t budget =
        schedule_.packing_steps_per_arc * (static_cast<std::uint64_t>(problem_.node_count) + problem_.arcs.size());
    const std::uint64_t start = search_.steps();
    std::int64_t bound = 0;
    for (std::size_t a = 0; a < problem_.arcs.size(); ++a) {
      while (usable_[a] && !exhausted[a]) {
        if (search_.steps() - start > budget) break;
        const std::vector<std::int32_t> cycle = search_.shortest_through(static_cast<std::int32_t>(a), exhausted);
        if (cycle.empty()) break;
        std::int64_t least = residual[a];
        for (std::int32_t arc : cycle) {
          if (usable_[static_cast<std::size_t>(arc)]) least = std::min(least, residual[static_cast<std::size_t>(arc)]);
        }
        bound += least;
        for (std::int32_t arc : cycle) {
          const auto i = static_cast<std::size_t>(arc);
          if (!usable_[i]) continue;
          residual[i] -= least;
          exhausted[i] = residual[i] == 0;
        }
        family_.add(cycle);
      }
    }
    raise_bound(bound);
  }

  const WorkRates& rates() const { return search_budget_.rates(); }

  // Whether the proof's part of the budget is spent, the cycle searches' steps
  // counted.
  bool proof_spent() {
    search_.charge(proof_);
    return proof_.spent();
  }

  std::size_t cycles_per_round() const {
    return schedule_.cycles_per_round_per_node * static_cast<std::size_t>(problem_.node_count) +
           schedule_.cycles_per_round;
  }

  // The linear relaxation over all cycles, by separation: cheap rounds that grow
  // the family by the cycles the integer programs will need, raise the bound
  // and, rounded, give tear sets.
  void relax() {
    CycleRelaxation relaxation(costs_.of_arcs(), usable_);
    std::size_t rows = 0;
    bool saturated = false;  // solved, and no cycle left that the relaxation misses
    while (!saturated && !proof_spent() && !weight_proven()) {
      relaxation.add({family_.cycles().begin() + static_cast<std::ptrdiff_t>(rows), family_.cycles().end()});
      rows = family_.size();
      if (!relaxation.solve(proof_, Simplex::primal)) return;
      const double proven = relaxation.proven_bound();
      raise_bound(static_cast<std::int64_t>(std::ceil(proven - 1e-9 * std::max(1.0, proven))));
      const std::vector<double> x = relaxation.solution();
      ArcFlags torn(problem_.arcs.size(), 0);
      for (std::size_t a = 0; a < x.size(); ++a) torn[a] = usable_[a] && x[a] >= 0.5;
      complete_and_consider(torn);
      tear_largest_first(x);
      for (auto& cycle : search_.light_cycles(x, 1 - 1e-6, cycles_per_round(), proof_)) {
        family_.add(std::move(cycle));
      }
      saturated = family_.size() == rows;
    }
    if (saturated) {
      for (std::size_t row : relaxation.supporting_cycles()) program_.add(family_.cycles()[row]);
      if (schedule_.stages.dives) dive(relaxation, 0);
    }
  }

  // A tear set by diving from the relaxation's optimum: each step forces torn the
  // arcs at 1 and the one with the largest x below, adds the cycles the solution
  // misses and solves again, until the solution tears every cycle. (Forcing at
  // every step, not only once no cycle is missed, halves the steps; the tear sets
  // came out no heavier.) The cycles found join the family. Spends `relaxation`.
  void dive(CycleRelaxation& relaxation, std::uint32_t seed) {
    while (!proof_spent() && !weight_proven()) {
      const std::vector<double> x = relaxation.solution();
      ArcFlags torn(problem_.arcs.size(), 0);
      std::int32_t largest = -1;
      for (std::size_t a = 0; a < x.size(); ++a) {
        if (!usable_[a]) continue;
        torn[a] = x[a] >= 1 - 1e-6;
        if (torn[a]) continue;
        if (largest < 0 || preference(x, a, seed) > preference(x, static_cast<std::size_t>(largest), seed)) {
          largest = static_cast<std::int32_t>(a);
        }
      }
      if (search_.back_arcs(torn).empty()) {
        consider(improve_tear_set(problem_, torn, polish_));
        break;
      }
      std::vector<std::vector<std::int32_t>> cycles = search_.light_cycles(x, 1 - 1e-6, cycles_per_round(), proof_);
      for (std::size_t a = 0; a < x.size(); ++a) {
        if (torn[a]) relaxation.force(static_cast<std::int32_t>(a));
      }
      if (largest >= 0) relaxation.force(largest);
      relaxation.add(cycles);
      for (auto& cycle : cycles) family_.add(std::move(cycle));
      if (!relaxation.solve(proof_, Simplex::dual)) break;
    }
  }

  // Local search from the best tear set so far, for a third of the work the
  // relaxation took (at most a twentieth of what is left): on some of the
  // benchmark digraphs it finds early the tear set that the later dives reach
  // only much later, and one at the bound ends the search.
  void search_briefly() {
    if (weight_proven() || proof_spent()) return;
    const auto share = std::min(static_cast<double>(proof_.since(started_)) * schedule_.brief_search_share,
                                static_cast<double>(proof_.left()) * schedule_.brief_search_most);
    consider(search_until(problem_, state_.best(), proof_.after(static_cast<std::uint64_t>(share)), schedule_.cover_share,
                          polish_));
  }

  // The arc the dive forces next is the one with the largest x; dives after the
  // first break ties between equal x (common: a third, a half) by `seed`.
  static double preference(const std::vector<double>& x, std::size_t arc, std::uint32_t seed) {
    if (seed == 0) return x[arc];
    const std::uint32_t hash = ((static_cast<std::uint32_t>(arc) * 2654435761u) ^ (seed * 40503u)) * 2246822519u;
    return x[arc] + 1e-7 * static_cast<double>(hash >> 20) / 4096.0;
  }

  // Dives that break ties differently tear differently, and each adds cycles:
  // a few more, while the bound is not met, each from the relaxation over the
  // whole family.
  void dive_again() {
    for (std::uint32_t seed = 1; seed <= schedule_.more_dives && !proof_spent() && !weight_proven(); ++seed) {
      ask_between_dives();
      if (weight_proven()) break;
      CycleRelaxation relaxation(costs_.of_arcs(), usable_);
      relaxation.add(family_.cycles());
      if (!relaxation.solve(proof_, Simplex::primal)) break;
      dive(relaxation, seed);
    }
  }

  // Within one arc of the bound, with equal costs, the SAT question may end the
  // search long before the dives would: a turn before each, half the work so
  // far (at least solver_turn_least_ms, at most half of what is left),
  // half of it spent finding cycles met once, which stay found for the next
  // turn. (Turns of half that length found too few of them on the benchmark
  // digraphs.)
  void ask_between_dives() {
    if (!solver_fits(state_.best_cost()) || !within_one_arc() || proof_spent()) return;
    const auto turn = std::min(static_cast<double>(proof_.left()) * schedule_.solver_turn_most,
                               std::max(static_cast<double>(rates().of_milliseconds(schedule_.solver_turn_least_ms)),
                                        static_cast<double>(proof_.since(started_)) * schedule_.solver_turn_share));
    const Budget until = proof_.after(static_cast<std::uint64_t>(turn));
    const std::vector<std::size_t> met_once = sets_met_once(costs_.of_arcs(), usable_, family_.cycles(), state_.best_cost(),
                                                            until.part(schedule_.met_once_share), met_once_progress_);
    if (!met_once.empty()) ask_solver(state_.best_cost(), met_once, until);
  }

  bool within_one_arc() const { return state_.best_cost() - 1 - state_.bound() < largest_cost_; }

  // Within one arc of the bound, with equal costs, the rest of the budget
  // (kept for local search when no proof came) goes to the SAT question
  // instead: the only better tear set lies at the bound, and either answer
  // ends the search proven. On the benchmark digraphs the hardest proofs
  // come here (bench/results/tearing.md).
  void ask_last() {
    if (weight_proven() || !within_one_arc() || !solver_fits(state_.best_cost()) || search_budget_.spent()) return;
    proof_ = search_budget_;
    ask_solver(state_.best_cost(), met_once_progress_.met_below(state_.best_cost()), search_budget_);
  }

  // A tear set from a solution of the relaxation that may still miss cycles: the
  // free arcs in order of falling x, as few of the first as tear everything
  // (found by bisection: more of them never leave more cycles), then polished
  // like the rounded ones, which puts back the tears not needed.
  void tear_largest_first(const std::vector<double>& x) {
    std::vector<std::int32_t> order;
    for (std::size_t a = 0; a < x.size(); ++a) {
      if (usable_[a]) order.push_back(static_cast<std::int32_t>(a));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
      return x[static_cast<std::size_t>(a)] > x[static_cast<std::size_t>(b)];
    });
    const auto first = [&](std::size_t count) {
      ArcFlags torn(problem_.arcs.size(), 0);
      for (std::size_t i = 0; i < count; ++i) torn[static_cast<std::size_t>(order[i])] = 1;
      return torn;
    };
    std::size_t low = 0, high = order.size();  // first(high) tears everything
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (leaves_no_cycle(problem_, first(middle))) high = middle; else low = middle + 1;
    }
    ArcFlags torn = first(high);
    complete_and_consider(torn);
  }

  // Adds back arcs to `torn` until it tears every cycle, improves it by local
  // search and keeps it if it is the best so far.
  void complete_and_consider(ArcFlags& torn) {
    for (std::int32_t arc : search_.back_arcs(torn)) torn[static_cast<std::size_t>(arc)] = 1;
    consider(improve_tear_set(problem_, torn, repair_));
  }

  // One integer program and what follows from its answer; false when nothing
  // more can come within the budget. While its cycles still grow, a program
  // gets a quarter of the work left (at least growing_program_least_ms): its
  // answer, optimal or not, yields new cycles and tear sets. Once they stop
  // growing, the next program gets all the work left, to prove.
  // The programs are given only the cycles that support the relaxation's
  // optimum (when it was reached) and those their answers leave, not every
  // cycle the separation found: on the benchmark digraphs a small part of the
  // rows, so a program is solved many times faster, and the few cycles its answers
  // leave are the ones the proof needs.
  //
  // Within one arc's cost of the bound, many cycles are met only once by every
  // tear set cheaper than the best (sets_met_once.h). Said so, a program over
  // every cycle found is mostly a partitioning problem, closed far sooner than
  // the covering one: then it gets every cycle, and they certify its bound.
  // Further from the bound, every other program is a probe that asks the same of
  // a lower cutoff, the bound plus the cheapest arc: it finds a tear set below
  // that (better than the best) or shows there is none, which raises the bound
  // by an arc. The programs in between still look for any tear set below the
  // best: probes never look above the bound, and alone they missed the better
  // tear sets that those find.
  bool round() {
    // Without the relaxation's optimum there is no support to start from: the
    // programs start from every cycle found.
    if (program_.size() == 0) program_ = family_;
    const bool near = within_one_arc();
    const bool probe = !near && probe_next_ && schedule_.stages.probes;
    if (!near) probe_next_ = !probe;
    // A probe never takes all the work left: the next program is owed its share.
    Budget until = proof_;
    if (program_grew_) {
      until = proof_.after(std::max(rates().of_milliseconds(schedule_.growing_program_least_ms),
                                    static_cast<std::uint64_t>(static_cast<double>(proof_.left()) *
                                                               schedule_.growing_program_share)));
    } else if (probe) {
      until = proof_.part(schedule_.probe_share);
    }
    const std::int64_t cutoff = near ? state_.best_cost() : state_.bound() + cheapest_cost_;
    std::vector<std::size_t> met_once;
    if (near || probe) {
      met_once = sets_met_once(costs_.of_arcs(), usable_, family_.cycles(), cutoff,
                               until.part(schedule_.met_once_share), met_once_progress_);
    }
    const std::size_t before = program_.size();
    if (!met_once.empty() && solver_fits(cutoff)) {
      const bool more = ask_solver(cutoff, met_once, until);
      if (!probe) program_grew_ = program_.size() > before;
      return more;
    }
    const Certifier given = met_once.empty() ? Certifier::programs : Certifier::found;
    const HittingSetAnswer answer = least_cost_hitting_set(costs_.of_arcs(), usable_, family_of(given).cycles(),
                                                           met_once.empty() ? state_.best_cost() : cutoff, until, met_once);
    ++rounds_;
    raise_bound(answer.lower_bound, given);
    if (answer.found) take_hitting_set(answer.chosen);
    const bool probed = probe && !met_once.empty();
    if (!probed) program_grew_ = program_.size() > before;
    return answer.optimal || until.end() < proof_.end();
  }

  // A hitting set of the cycles found, from a program or the SAT solver: the
  // shortest cycle through each of its back arcs joins both families, and it
  // is a tear set as it stands when there are none, or once completed. The
  // cycles it left, in the order found.
  std::vector<std::vector<std::int32_t>> take_hitting_set(const std::vector<std::int32_t>& chosen) {
    ArcFlags torn(problem_.arcs.size(), 0);
    for (std::int32_t arc : chosen) torn[static_cast<std::size_t>(arc)] = 1;
    std::vector<std::vector<std::int32_t>> left;
    for (std::int32_t arc : search_.back_arcs(torn)) {
      left.push_back(search_.shortest_through(arc, torn));
      program_.add(left.back());
      family_.add(left.back());
    }
    if (left.empty()) consider(tear_set_of(problem_, torn)); else complete_and_consider(torn);
    return left;
  }

  // With equal costs, the tear sets below `cutoff` are those of at most this
  // many arcs.
  std::size_t most_arcs_below(std::int64_t cutoff) const {
    return static_cast<std::size_t>((cutoff - 1) / equal_cost_);
  }

  // Whether the SAT question below the cutoff can be asked: all costs equal, and
  // its count of at most k of n free arcs (about n (k + 1) clauses) of a size
  // that leaves memory for the rest; beyond it, the integer program is asked
  // instead.
  bool solver_fits(std::int64_t cutoff) const {
    return schedule_.stages.sat_questions && equal_cost_ > 0 && static_cast<double>(problem_.free_arc_count()) *
                                      static_cast<double>(most_arcs_below(cutoff) + 1) <=
                                  schedule_.largest_sat_count;
  }

  // The question of a program with met-once rows, when all costs are equal: is
  // there a hitting set of the cycles found, of fewer elements than the cutoff
  // allows, meeting the met-once cycles once? Put to the SAT solver, and while
  // its answers leave cycles, asked again with those added (it keeps what it
  // learned). No such set raises the bound to the cutoff; one that tears
  // everything is a better tear set. Same return as round(). "At most k" is
  // counted through the latest packing the met-once search found, in arcs: a
  // far stronger question near the bound than the plain count.
  bool ask_solver(std::int64_t cutoff, const std::vector<std::size_t>& met_once, const Budget& until) {
    std::vector<double> packing = met_once_progress_.packing;
    for (double& y : packing) y /= static_cast<double>(equal_cost_);
    CardinalityHittingSet solver(usable_, most_arcs_below(cutoff), family_.cycles(), packing);
    for (std::size_t i : met_once) solver.add_met_once(family_.cycles()[i]);
    ++rounds_;
    for (;;) {
      switch (solver.solve(until)) {
        case CardinalityHittingSet::Verdict::none:
          raise_bound(cutoff, Certifier::found);
          return true;
        case CardinalityHittingSet::Verdict::unknown:
          return until.end() < proof_.end();
        case CardinalityHittingSet::Verdict::found:
          break;
      }
      const std::vector<std::vector<std::int32_t>> left = take_hitting_set(solver.chosen());
      if (left.empty()) return true;
      for (const auto& cycle : left) solver.add(cycle);
      if (state_.best_cost() < cutoff) return true;  // a better tear set: the next round asks below it
    }
  }

  bool weight_proven() const { return state_.weight_proven(); }
  void raise_bound(std::int64_t bound, Certifier by = Certifier::found) { state_.raise_bound(bound, by); }
  void consider(TearSet set) { state_.consider(std::move(set)); }
  const CycleFamily& family_of(Certifier certifier) const { return state_.family_of(certifier); }

  ExactOutcome outcome() {
    ExactOutcome out;
    out.rounds = rounds_;
    out.exact_weights = costs_.exact();
    const double bound = std::min(state_.best().weight, costs_.weight_bound(state_.bound()));
    out.proven_minimal = weight_proven();
    out.time_bound_met = search_budget_.time_bound_met();
    out.lower_bound = out.proven_minimal ? state_.best().weight : bound;
    out.certificate = state_.certificate();
    out.best = state_.take_best();
    return out;
  }

  const TearProblem& problem_;
  const SearchSchedule& schedule_;
  const LocalDigraph graph_;
  CycleSearch search_;
  const TearCosts costs_;
  const std::uint64_t started_;  // the budget's position when the search began
  Budget proof_;                 // for the proof; the rest of ...
  const Budget search_budget_;   // ... goes to local search when no proof came
  HeuristicOptions repair_;      // for tear sets from rounding and hitting sets
  HeuristicOptions polish_;      // for the dives' tear sets and local search
  ArcFlags usable_;  // free arcs
  std::int64_t largest_cost_ = 0;  // of a free arc
  std::int64_t cheapest_cost_ = 1;  // of a free arc, at least 1
  std::int64_t equal_cost_ = 0;     // of every free arc, when they all cost the same
  SearchState state_;
  CycleFamily& family_ = state_.found();
  CycleFamily& program_ = state_.programs();
  MetOnceProgress met_once_progress_;  // over family_
  std::int32_t rounds_ = 0;
  bool program_grew_ = true;  // by the last program that was not a probe
  bool probe_next_ = true;    // when not within one arc
};

}  // namespace

ExactOutcome solve_exact(const TearProblem& problem, const TearSet& incumbent, const Budget& budget,
                         const SearchSchedule& schedule) {
  return HittingSetLoop(problem, incumbent, budget, schedule).run();
}

}  // namespace analysis
