// Every share, count and threshold of the tearing search, in one place, with
// the defaults the component uses; carried by TearingOptions.
//
// Shares are of work, never of elapsed time (work_budget.h): a stage's part is
// counted in work units, at the rates of `rates`; the time budget only stops a
// search on a machine too slow or too busy for its work budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/tearing/work_budget.h"

namespace analysis {

struct SearchSchedule {
  WorkRates rates;

  // The stages of the exact search (tearing/README.md), each of which may be
  // switched off, for a test or a comparison: the search stays exact without
  // any of them, only slower.
  struct Stages {
    bool packing = true;             // the first bound, from cycles packed greedily
    bool relaxation = true;          // the linear relaxation by separation, its roundings
    bool dives = true;               // dives from the relaxation's optimum
    bool brief_local_search = true;  // local search after the first dive
    bool sat_questions = true;       // with equal costs, the near-bound question to CaDiCaL
    bool probes = true;              // programs below the bound plus the cheapest arc
    bool final_local_search = true;  // what is left when no proof came
  } stages;

  // Flowsheet (tearing.cpp). Each subproblem, smallest first, gets a share of
  // the work left in proportion to its arcs; the heuristic takes this part of
  // it, the exact search the rest.
  double heuristic_share = 0.8;
  int cover_patience = 100;  // cycle-cover attempts in a row without gain, on small subproblems

  // Exact search of one subproblem (exact_tearing.cpp).
  double proof_share = 0.6;                  // the rest: the last SAT question, or local search
  std::uint64_t packing_steps_per_arc = 20;  // the first packing's work, per node and arc
  std::size_t cycles_per_round_per_node = 4;  // cycles added per separation round: this per node,
  std::size_t cycles_per_round = 100;         // plus this many
  double brief_search_share = 1.0 / 3;        // of the relaxation's work: local search after the first dive,
  double brief_search_most = 1.0 / 20;        // at most this part of what is left
  std::uint32_t more_dives = 6;               // dives after the first, breaking ties differently
  double solver_turn_share = 0.5;             // SAT turn between dives: of the work so far,
  std::uint64_t solver_turn_least_ms = 2'000;  // at least this (in units of the time budget),
  double solver_turn_most = 0.5;               // at most this part of what is left
  double met_once_share = 0.5;                 // of a program's or turn's part: finding cycles met once
  double growing_program_share = 0.25;        // of what is left, while the programs' cycles grow,
  std::uint64_t growing_program_least_ms = 1'000;  // at least this
  double probe_share = 0.5;                   // of what is left, for a probe
  std::uint64_t fewer_arcs_least_ms = 100;    // once the weight is proven, fewer arcs: as much again, at least this
  double largest_sat_count = 20e6;            // free arcs times (k + 1): beyond it CBC is asked instead
  int repair_window = 8;                      // local search window for rounded and hitting-set tear sets

  // Local search when no proof came (tear_search.cpp).
  double cover_share = 0.75;  // destroy and repair; the ordering view's shuffles take the rest

};

}  // namespace analysis
