// Tear sets from greedy hitting sets of a growing family of cycles: the set view
// of tearing, where the order-based heuristic (heuristic_tearing.h) takes the
// ordering view. It finds near-least tear sets in milliseconds where single-node
// moves stall far above the optimum (sparse graphs, de Bruijn digraphs).
//
// The family starts with the shortest cycle through each back arc of a
// depth-first search. Then, repeatedly:
// 1. a greedy hitting set H of the family: the free arc that meets most cycles
//    not yet met per unit of weight goes in first (zero weights before all);
//    then every arc of H, heaviest first, goes out again if the cycles it meets
//    are all met by the rest;
// 2. when the arcs outside H close no cycle, H is a tear set, polished by the
//    heuristic's local search (which also puts back needless tears); otherwise
//    the shortest cycles through the back arcs of what H leaves join the family.
// Then, with the family kept as it grows, destroy and repair: a few related arcs
// of the best tear set are taken out and the cycles they leave open met again
// (exactly when they are few), every few attempts a fresh perturbed greedy
// start instead; until `options.stop`, or `patience` attempts in a row find
// nothing better.
#pragma once

#include "analysis/tearing/heuristic_tearing.h"
#include "analysis/tearing/tear_problem.h"

namespace analysis {

// `start` is a tear set of `problem` to beat (the answer when nothing beats it).
TearSet cover_cycles(const TearProblem& problem, const TearSet& start, int patience, const HeuristicOptions& options = {});

}  // namespace analysis
