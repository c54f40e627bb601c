#include "analysis/tearing/exact_tearing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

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

using Certifier = SearchState::Certifier;

// What the stages share besides the SearchState: the problem, its costs and
// the schedule, which no stage changes; the cycle search, which counts its
// steps; and what the met-once search and the integer programs carry from one
// call to the next.
struct Search {
  Search(const TearProblem& problem, const SearchSchedule& schedule, const Budget& whole)
      : problem(problem), schedule(schedule), graph(problem), cycles(problem, graph), costs(problem),
        rates(whole.rates()), started(whole.position()), usable(problem.arcs.size(), 0) {
    repair.window = schedule.repair_window;
    repair.stop = whole.without_work_limit();
    polish.stop = repair.stop;
    std::int64_t cheapest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
      usable[i] = !problem.arcs[i].fixed;
      if (!usable[i]) continue;
      largest_cost = std::max(largest_cost, costs.of_arcs()[i]);
      cheapest = std::min(cheapest, costs.of_arcs()[i]);
    }
    if (largest_cost > 0) cheapest_cost = std::max<std::int64_t>(1, cheapest);
    if (cheapest == largest_cost && largest_cost > 0) equal_cost = largest_cost;
  }

  // Whether `budget` is spent, the cycle searches' steps counted.
  bool spent(const Budget& budget) {
    cycles.charge(budget);
    return budget.spent();
  }

  std::size_t cycles_per_round() const {
    return schedule.cycles_per_round_per_node * static_cast<std::size_t>(problem.node_count) + schedule.cycles_per_round;
  }

  bool within_one_arc(const SearchState& state) const { return state.best_cost() - 1 - state.bound() < largest_cost; }

  // With equal costs, the tear sets below `cutoff` are those of at most this
  // many arcs.
  std::size_t most_arcs_below(std::int64_t cutoff) const { return static_cast<std::size_t>((cutoff - 1) / equal_cost); }

  // Whether the SAT question below the cutoff can be asked: all costs equal, and
  // its count of at most k of n free arcs (about n (k + 1) clauses) of a size
  // that leaves memory for the rest; beyond it, the integer program is asked
  // instead.
  bool solver_fits(std::int64_t cutoff) const {
    return schedule.stages.sat_questions && equal_cost > 0 &&
           static_cast<double>(problem.free_arc_count()) * static_cast<double>(most_arcs_below(cutoff) + 1) <=
               schedule.largest_sat_count;
  }

  const TearProblem& problem;
  const SearchSchedule& schedule;
  const LocalDigraph graph;
  CycleSearch cycles;
  const TearCosts costs;
  const WorkRates rates;
  const std::uint64_t started;  // the budget's position when the search began
  ArcFlags usable;               // free arcs
  std::int64_t largest_cost = 0;   // of a free arc
  std::int64_t cheapest_cost = 1;  // of a free arc, at least 1
  std::int64_t equal_cost = 0;     // of every free arc, when they all cost the same
  HeuristicOptions repair;         // for tear sets from rounding and hitting sets
  HeuristicOptions polish;         // for the dives' tear sets and local search
  MetOnceProgress met_once;        // over the state's found cycles
  std::int32_t programs_solved = 0;  // integer programs and SAT questions
  bool program_grew = true;          // by the last program that was not a probe
  bool probe_next = true;            // when not within one arc
};

// Adds back arcs to `torn` until it tears every cycle, improves it by local
// search and keeps it if it is the best so far.
void complete_and_consider(Search& search, SearchState& state, ArcFlags& torn) {
  for (std::int32_t arc : search.cycles.back_arcs(torn)) torn[static_cast<std::size_t>(arc)] = 1;
  state.consider(improve_tear_set(search.problem, torn, search.repair));
}

// A tear set from a solution of the relaxation that may still miss cycles: the
// free arcs in order of falling x, as few of the first as tear everything
// (found by bisection: more of them never leave more cycles), then polished
// like the rounded ones, which puts back the tears not needed.
void tear_largest_first(Search& search, SearchState& state, const std::vector<double>& x) {
  std::vector<std::int32_t> order;
  for (std::size_t a = 0; a < x.size(); ++a) {
    if (search.usable[a]) order.push_back(static_cast<std::int32_t>(a));
  }
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return x[static_cast<std::size_t>(a)] > x[static_cast<std::size_t>(b)];
  });
  const auto first = [&](std::size_t count) {
    ArcFlags torn(search.problem.arcs.size(), 0);
    for (std::size_t i = 0; i < count; ++i) torn[static_cast<std::size_t>(order[i])] = 1;
    return torn;
  };
  std::size_t low = 0, high = order.size();  // first(high) tears everything
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (leaves_no_cycle(search.problem, first(middle))) high = middle; else low = middle + 1;
  }
  ArcFlags torn = first(high);
  complete_and_consider(search, state, torn);
}

// A hitting set of the cycles found, from a program or the SAT solver: the
// shortest cycle through each of its back arcs joins both families, and it
// is a tear set as it stands when there are none, or once completed. The
// cycles it left, in the order found.
std::vector<std::vector<std::int32_t>> take_hitting_set(Search& search, SearchState& state,
                                                        const std::vector<std::int32_t>& chosen) {
  ArcFlags torn(search.problem.arcs.size(), 0);
  for (std::int32_t arc : chosen) torn[static_cast<std::size_t>(arc)] = 1;
  std::vector<std::vector<std::int32_t>> left;
  for (std::int32_t arc : search.cycles.back_arcs(torn)) {
    left.push_back(search.cycles.shortest_through(arc, torn));
    state.programs().add(left.back());
    state.found().add(left.back());
  }
  if (left.empty()) state.consider(tear_set_of(search.problem, torn)); else complete_and_consider(search, state, torn);
  return left;
}

// Stage 1, packing. A cheap first bound: cycles packed so that each takes its
// least remaining cost off all its free arcs (any tear set pays at least the
// sum taken). Its work is its own count of cycle-search steps, a few passes
// over the graph, not a part of the budget: even a spent budget leaves a
// bound; it is only a start. Returns the bound it proved.
std::int64_t pack_cycles(Search& search, SearchState& state) {
  const TearProblem& problem = search.problem;
  std::vector<std::int64_t> residual = search.costs.of_arcs();
  ArcFlags exhausted(problem.arcs.size(), 0);
  for (std::size_t i = 0; i < residual.size(); ++i) exhausted[i] = search.usable[i] && residual[i] == 0;
  const std::uint64_t steps =
      search.schedule.packing_steps_per_arc * (static_cast<std::uint64_t>(problem.node_count) + problem.arcs.size());
  const std::uint64_t start = search.cycles.steps();
  std::int64_t bound = 0;
  for (std::size_t a = 0; a < problem.arcs.size(); ++a) {
    while (search.usable[a] && !exhausted[a]) {
      if (search.cycles.steps() - start > steps) break;
      const std::vector<std::int32_t> cycle = search.cycles.shortest_through(static_cast<std::int32_t>(a), exhausted);
      if (cycle.empty()) break;
      std::int64_t least = residual[a];
      for (std::int32_t arc : cycle) {
        if (search.usable[static_cast<std::size_t>(arc)]) least = std::min(least, residual[static_cast<std::size_t>(arc)]);
      }
      bound += least;
      for (std::int32_t arc : cycle) {
        const auto i = static_cast<std::size_t>(arc);
        if (!search.usable[i]) continue;
        residual[i] -= least;
        exhausted[i] = residual[i] == 0;
      }
      state.found().add(cycle);
    }
  }
  state.raise_bound(bound);
  return bound;
}

// The shortest cycle through each back arc of the whole graph: with the
// packing's, the cycles the relaxation starts from.
void add_back_arc_cycles(Search& search, SearchState& state) {
  const ArcFlags nothing_removed(search.problem.arcs.size(), 0);
  for (std::int32_t arc : search.cycles.back_arcs(nothing_removed)) {
    state.found().add(search.cycles.shortest_through(arc, nothing_removed));
  }
}

// Stage 2, relaxation. The linear relaxation over all cycles, by separation:
// cheap rounds that grow the family by the cycles the integer programs will
// need, raise the bound and, rounded, give tear sets. When the separation ends
// at the optimum over every cycle, the cycles supporting it seed the integer
// programs' family, and the relaxation there is returned for the first dive;
// otherwise (budget spent, weight proven, a solve stopped) nothing is.
std::unique_ptr<CycleRelaxation> relax(Search& search, SearchState& state, const Budget& budget) {
  CycleFamily& found = state.found();
  auto relaxation = std::make_unique<CycleRelaxation>(search.costs.of_arcs(), search.usable);
  std::size_t rows = 0;
  bool saturated = false;  // solved, and no cycle left that the relaxation misses
  while (!saturated && !search.spent(budget) && !state.weight_proven()) {
    relaxation->add({found.cycles().begin() + static_cast<std::ptrdiff_t>(rows), found.cycles().end()});
    rows = found.size();
    if (!relaxation->solve(budget, Simplex::primal)) return nullptr;
    const double proven = relaxation->proven_bound();
    state.raise_bound(static_cast<std::int64_t>(std::ceil(proven - 1e-9 * std::max(1.0, proven))));
    const std::vector<double> x = relaxation->solution();
    ArcFlags torn(search.problem.arcs.size(), 0);
    for (std::size_t a = 0; a < x.size(); ++a) torn[a] = search.usable[a] && x[a] >= 0.5;
    complete_and_consider(search, state, torn);
    tear_largest_first(search, state, x);
    for (auto& cycle : search.cycles.light_cycles(x, 1 - 1e-6, search.cycles_per_round(), budget)) {
      found.add(std::move(cycle));
    }
    saturated = found.size() == rows;
  }
  if (!saturated) return nullptr;
  for (std::size_t row : relaxation->supporting_cycles()) state.programs().add(found.cycles()[row]);
  return relaxation;
}

// The arc the dive forces next is the one with the largest x; dives after the
// first break ties between equal x (common: a third, a half) by `seed`.
double preference(const std::vector<double>& x, std::size_t arc, std::uint32_t seed) {
  if (seed == 0) return x[arc];
  const std::uint32_t hash = ((static_cast<std::uint32_t>(arc) * 2654435761u) ^ (seed * 40503u)) * 2246822519u;
  return x[arc] + 1e-7 * static_cast<double>(hash >> 20) / 4096.0;
}

// Stage 3, a dive: a tear set from the relaxation's optimum. Each step forces
// torn the arcs at 1 and the one with the largest x below, adds the cycles the
// solution misses and solves again, until the solution tears every cycle.
// (Forcing at every step, not only once no cycle is missed, halves the steps;
// the tear sets came out no heavier.) The cycles found join the family.
// Spends `relaxation`.
void dive(Search& search, SearchState& state, CycleRelaxation& relaxation, std::uint32_t seed, const Budget& budget) {
  while (!search.spent(budget) && !state.weight_proven()) {
    const std::vector<double> x = relaxation.solution();
    ArcFlags torn(search.problem.arcs.size(), 0);
    std::int32_t largest = -1;
    for (std::size_t a = 0; a < x.size(); ++a) {
      if (!search.usable[a]) continue;
      torn[a] = x[a] >= 1 - 1e-6;
      if (torn[a]) continue;
      if (largest < 0 || preference(x, a, seed) > preference(x, static_cast<std::size_t>(largest), seed)) {
        largest = static_cast<std::int32_t>(a);
      }
    }
    if (search.cycles.back_arcs(torn).empty()) {
      state.consider(improve_tear_set(search.problem, torn, search.polish));
      break;
    }
    std::vector<std::vector<std::int32_t>> cycles =
        search.cycles.light_cycles(x, 1 - 1e-6, search.cycles_per_round(), budget);
    for (std::size_t a = 0; a < x.size(); ++a) {
      if (torn[a]) relaxation.force(static_cast<std::int32_t>(a));
    }
    if (largest >= 0) relaxation.force(largest);
    relaxation.add(cycles);
    for (auto& cycle : cycles) state.found().add(std::move(cycle));
    if (!relaxation.solve(budget, Simplex::dual)) break;
  }
}

// Stage 3, brief local search from the best tear set so far, for a third of
// the work the search took (at most a twentieth of what is left): on some of
// the benchmark digraphs it finds early the tear set that the later dives
// reach only much later, and one at the bound ends the search.
void search_briefly(Search& search, SearchState& state, const Budget& budget) {
  if (state.weight_proven() || search.spent(budget)) return;
  const auto share = std::min(static_cast<double>(budget.since(search.started)) * search.schedule.brief_search_share,
                              static_cast<double>(budget.left()) * search.schedule.brief_search_most);
  state.consider(search_until(search.problem, state.best(), budget.after(static_cast<std::uint64_t>(share)),
                              search.schedule.cover_share, search.polish));
}

// Stage 5, a SAT question, when all costs are equal: is there a hitting set of
// the cycles found, of fewer elements than the cutoff allows, meeting the
// met-once cycles once? Put to the SAT solver within `until`, a part of the
// stage's `budget`, and while its answers leave cycles, asked again with those
// added (it keeps what it learned). No such set raises the bound to the cutoff;
// one that tears everything is a better tear set. "At most k" is counted
// through the latest packing the met-once search found, in arcs: a far
// stronger question near the bound than the plain count. False when nothing
// more can come within `budget`.
bool ask_solver(Search& search, SearchState& state, std::int64_t cutoff, const std::vector<std::size_t>& met_once,
                const Budget& until, const Budget& budget) {
  const CycleFamily& found = state.found();
  std::vector<double> packing = search.met_once.packing;
  for (double& y : packing) y /= static_cast<double>(search.equal_cost);
  CardinalityHittingSet solver(search.usable, search.most_arcs_below(cutoff), found.cycles(), packing);
  for (std::size_t i : met_once) solver.add_met_once(found.cycles()[i]);
  ++search.programs_solved;
  for (;;) {
    switch (solver.solve(until)) {
      case CardinalityHittingSet::Verdict::none:
        state.raise_bound(cutoff, Certifier::found);
        return true;
      case CardinalityHittingSet::Verdict::unknown:
        return until.end() < budget.end();
      case CardinalityHittingSet::Verdict::found:
        break;
    }
    const std::vector<std::vector<std::int32_t>> left = take_hitting_set(search, state, solver.chosen());
    if (left.empty()) return true;
    for (const auto& cycle : left) solver.add(cycle);
    if (state.best_cost() < cutoff) return true;  // a better tear set: the next round asks below it
  }
}

// Stage 5 between dives: within one arc of the bound, with equal costs, the
// SAT question may end the search long before the dives would: a turn before
// each, half the work so far (at least solver_turn_least_ms, at most half of
// what is left), half of it spent finding cycles met once, which stay found
// for the next turn. (Turns of half that length found too few of them on the
// benchmark digraphs.)
void ask_between_dives(Search& search, SearchState& state, const Budget& budget) {
  const SearchSchedule& schedule = search.schedule;
  if (!search.solver_fits(state.best_cost()) || !search.within_one_arc(state) || search.spent(budget)) return;
  const auto turn = std::min(static_cast<double>(budget.left()) * schedule.solver_turn_most,
                             std::max(static_cast<double>(search.rates.of_milliseconds(schedule.solver_turn_least_ms)),
                                      static_cast<double>(budget.since(search.started)) * schedule.solver_turn_share));
  const Budget until = budget.after(static_cast<std::uint64_t>(turn));
  const std::vector<std::size_t> met_once =
      sets_met_once(search.costs.of_arcs(), search.usable, state.found().cycles(), state.best_cost(),
                    until.part(schedule.met_once_share), search.met_once);
  if (!met_once.empty()) ask_solver(search, state, state.best_cost(), met_once, until, budget);
}

// Stage 3, more dives: dives that break ties differently tear differently,
// and each adds cycles: a few more, while the bound is not met, each from the
// relaxation over the whole family, each after a SAT turn.
void dive_again(Search& search, SearchState& state, const Budget& budget) {
  for (std::uint32_t seed = 1; seed <= search.schedule.more_dives && !search.spent(budget) && !state.weight_proven();
       ++seed) {
    ask_between_dives(search, state, budget);
    if (state.weight_proven()) break;
    CycleRelaxation relaxation(search.costs.of_arcs(), search.usable);
    relaxation.add(state.found().cycles());
    if (!relaxation.solve(budget, Simplex::primal)) break;
    dive(search, state, relaxation, seed, budget);
  }
}

// Stage 4, one integer program and what follows from its answer; false when
// nothing more can come within `budget`. While its cycles still grow, a
// program gets a quarter of the work left (at least growing_program_least_ms):
// its answer, optimal or not, yields new cycles and tear sets. Once they stop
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
// tear sets that those find. With equal costs, the question goes to the SAT
// solver instead (stage 5).
bool solve_program(Search& search, SearchState& state, const Budget& budget) {
  const SearchSchedule& schedule = search.schedule;
  // Without the relaxation's optimum there is no support to start from: the
  // programs start from every cycle found.
  if (state.programs().size() == 0) state.programs() = state.found();
  const bool near = search.within_one_arc(state);
  const bool probe = !near && search.probe_next && schedule.stages.probes;
  if (!near) search.probe_next = !probe;
  // A probe never takes all the work left: the next program is owed its share.
  Budget until = budget;
  if (search.program_grew) {
    until = budget.after(std::max(search.rates.of_milliseconds(schedule.growing_program_least_ms),
                                  static_cast<std::uint64_t>(static_cast<double>(budget.left()) *
                                                             schedule.growing_program_share)));
  } else if (probe) {
    until = budget.part(schedule.probe_share);
  }
  const std::int64_t cutoff = near ? state.best_cost() : state.bound() + search.cheapest_cost;
  std::vector<std::size_t> met_once;
  if (near || probe) {
    met_once = sets_met_once(search.costs.of_arcs(), search.usable, state.found().cycles(), cutoff,
                             until.part(schedule.met_once_share), search.met_once);
  }
  const std::size_t before = state.programs().size();
  if (!met_once.empty() && search.solver_fits(cutoff)) {
    const bool more = ask_solver(search, state, cutoff, met_once, until, budget);
    if (!probe) search.program_grew = state.programs().size() > before;
    return more;
  }
  const Certifier given = met_once.empty() ? Certifier::programs : Certifier::found;
  const HittingSetAnswer answer =
      least_cost_hitting_set(search.costs.of_arcs(), search.usable, state.family_of(given).cycles(),
                             met_once.empty() ? state.best_cost() : cutoff, until, met_once);
  ++search.programs_solved;
  state.raise_bound(answer.lower_bound, given);
  if (answer.found) take_hitting_set(search, state, answer.chosen);
  const bool probed = probe && !met_once.empty();
  if (!probed) search.program_grew = state.programs().size() > before;
  return answer.optimal || until.end() < budget.end();
}

// Stage 4, the rounds: integer programs until the bound meets the best tear
// set's cost or `budget` is spent. Once the weight is proven, fewer arcs at
// equal weight is a preference, worth as much work again as the proof took
// (at least fewer_arcs_least_ms of it), not the whole budget.
void solve_programs(Search& search, SearchState& state, Budget budget) {
  bool only_fewer_arcs_left = false;
  while (state.bound() < state.best_cost() && !search.spent(budget)) {
    if (!only_fewer_arcs_left && state.weight_proven()) {
      only_fewer_arcs_left = true;
      budget = budget.after(std::max(budget.since(search.started),
                                     search.rates.of_milliseconds(search.schedule.fewer_arcs_least_ms)));
    }
    if (!solve_program(search, state, budget)) break;
  }
}

// Stage 5, the last SAT question: within one arc of the bound, with equal
// costs, the rest of the budget (kept for local search when no proof came)
// goes to it instead: the only better tear set lies at the bound, and either
// answer ends the search proven. On the benchmark digraphs the hardest proofs
// come here (bench/results/tearing.md).
void ask_last(Search& search, SearchState& state, const Budget& budget) {
  if (state.weight_proven() || !search.within_one_arc(state) || !search.solver_fits(state.best_cost()) ||
      budget.spent()) {
    return;
  }
  ask_solver(search, state, state.best_cost(), search.met_once.met_below(state.best_cost()), budget, budget);
}

// Stage 6, local search from the best tear set when no proof came, with what
// is left of `budget`.
void search_locally(Search& search, SearchState& state, const Budget& budget) {
  if (state.weight_proven() || state.bound() >= state.best_cost()) return;
  state.replace_best(search_until(search.problem, state.best(), budget, search.schedule.cover_share, search.polish));
}

ExactOutcome outcome(const Search& search, SearchState& state, const Budget& budget) {
  ExactOutcome out;
  out.rounds = search.programs_solved;
  out.exact_weights = search.costs.exact();
  const double bound = std::min(state.best().weight, search.costs.weight_bound(state.bound()));
  out.proven_minimal = state.weight_proven();
  out.time_bound_met = budget.time_bound_met();
  out.lower_bound = out.proven_minimal ? state.best().weight : bound;
  out.certificate = state.certificate();
  out.best = state.take_best();
  return out;
}

}  // namespace

// The stages in the order of the overview (tearing/README.md). Stages 2 to 4,
// with the SAT turns between the dives, spend the proof's share of the budget;
// the last SAT question or, when no proof came, the final local search spend
// what is left of the whole.
ExactOutcome solve_exact(const TearProblem& problem, const TearSet& incumbent, const Budget& budget,
                         const SearchSchedule& schedule) {
  Search search(problem, schedule, budget);
  SearchState state(problem, search.costs, incumbent);
  const Budget proof = budget.part(schedule.proof_share);
  const SearchSchedule::Stages& stages = schedule.stages;

  if (stages.packing) pack_cycles(search, state);
  if (search.spent(proof)) return outcome(search, state, budget);  // a spent budget: the packing's bound only
  add_back_arc_cycles(search, state);
  if (stages.relaxation) {
    const std::unique_ptr<CycleRelaxation> optimum = relax(search, state, proof);
    if (optimum && stages.dives) dive(search, state, *optimum, 0, proof);  // the first dive
  }
  if (stages.brief_local_search) search_briefly(search, state, proof);
  if (stages.dives) dive_again(search, state, proof);
  solve_programs(search, state, proof);
  ask_last(search, state, budget);
  if (stages.final_local_search) search_locally(search, state, budget);
  return outcome(search, state, budget);
}

}  // namespace analysis
