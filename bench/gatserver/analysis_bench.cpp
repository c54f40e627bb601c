// Partitioning and tearing on generated flowsheets of 10k, 100k and 1M streams:
// time per analysis and peak heap (counters peak_MB), plus how close the
// heuristic tear weight comes to the exact one where the exact search finishes.
//
//   build/bin/gatserver_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>

#include "allocation_meter.h"
#include "analysis/partitioning.h"
#include "analysis/tearing.h"
#include "analysis/unit_graph.h"
#include "generated_flowsheet.h"

namespace {

const std::vector<gat::Stream>& flowsheet(std::int64_t streams) {
  static std::vector<std::vector<gat::Stream>> cache;
  for (const auto& f : cache) {
    if (static_cast<std::int64_t>(f.size()) == streams) return f;
  }
  cache.push_back(bench::generated_flowsheet(static_cast<std::int32_t>(streams)));
  return cache.back();
}

double megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Unit graph and partitions, from the stream list a Perform gets.
void Partitioning(benchmark::State& state) {
  const std::vector<gat::Stream>& streams = flowsheet(state.range(0));
  std::size_t partitions = 0, peak = 0;
  for (auto _ : state) {
    bench::reset_peak();
    const std::size_t before = bench::live_bytes();
    const gat::UnitGraph graph(streams);
    const gat::Partitioning partitioning(graph);
    partitions = partitioning.count();
    peak = std::max(peak, bench::peak_bytes() - before);
    benchmark::DoNotOptimize(partitions);
  }
  state.counters["partitions"] = static_cast<double>(partitions);
  state.counters["peak_MB"] = megabytes(peak);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Partitioning)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Tearing of every partition; exact_limit 0 sends every subproblem to the
// heuristic, 64 is the component's default.
void Tearing(benchmark::State& state) {
  const std::vector<gat::Stream>& streams = flowsheet(state.range(0));
  const gat::UnitGraph graph(streams);
  const gat::Partitioning partitioning(graph);
  gat::TearingOptions options;
  options.exact_stream_limit = static_cast<std::int32_t>(state.range(1));
  gat::TearingResult result;
  std::size_t peak = 0;
  for (auto _ : state) {
    bench::reset_peak();
    const std::size_t before = bench::live_bytes();
    result = gat::tear(streams, graph, partitioning, options);
    peak = std::max(peak, bench::peak_bytes() - before);
  }
  state.counters["torn"] = static_cast<double>(result.torn.size());
  state.counters["torn_weight"] = result.total_weight;
  state.counters["exact_parts"] = result.exact_subproblems;
  state.counters["heuristic_parts"] = result.heuristic_subproblems;
  state.counters["peak_MB"] = megabytes(peak);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Tearing)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 64}})
    ->ArgNames({"streams", "exact_limit"})
    ->Unit(benchmark::kMillisecond);

// Heuristic against exact on small strongly connected flowsheets (units, streams
// as arguments), 100 seeds each: the mean and the worst ratio of torn weights.
void HeuristicQuality(benchmark::State& state) {
  const auto units = static_cast<std::int32_t>(state.range(0));
  const auto stream_count = static_cast<std::int32_t>(state.range(1));
  double ratio_sum = 0, worst = 1;
  int compared = 0, unproven = 0, equal = 0;
  for (auto _ : state) {
    ratio_sum = 0;
    worst = 1;
    compared = unproven = equal = 0;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
      const std::vector<gat::Stream> streams = bench::small_cyclic_flowsheet(units, stream_count, seed);
      const gat::UnitGraph graph(streams);
      const gat::Partitioning partitioning(graph);
      gat::TearingOptions exact_options;
      exact_options.exact_stream_limit = 1000;
      exact_options.exact_node_limit = 5'000'000;
      const gat::TearingResult exact = gat::tear(streams, graph, partitioning, exact_options);
      if (!exact.proven_minimal) {
        ++unproven;
        continue;
      }
      gat::TearingOptions heuristic_options;
      heuristic_options.exact_stream_limit = 0;
      const gat::TearingResult heuristic = gat::tear(streams, graph, partitioning, heuristic_options);
      const double ratio = heuristic.total_weight / exact.total_weight;
      ratio_sum += ratio;
      worst = std::max(worst, ratio);
      equal += heuristic.total_weight <= exact.total_weight + 1e-9 ? 1 : 0;
      ++compared;
    }
  }
  state.counters["mean_excess_%"] = compared ? (ratio_sum / compared - 1) * 100 : 0;
  state.counters["worst_excess_%"] = (worst - 1) * 100;
  state.counters["optimal_%"] = compared ? 100.0 * equal / compared : 0;
  state.counters["compared"] = compared;
  state.counters["unproven"] = unproven;
}
BENCHMARK(HeuristicQuality)
    ->Args({10, 20})
    ->Args({15, 35})
    ->Args({20, 45})
    ->Args({30, 60})
    ->ArgNames({"units", "streams"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
