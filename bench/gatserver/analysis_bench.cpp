// Partitioning and tearing on generated flowsheets of 10k, 100k and 1M streams:
// time per analysis and peak heap (counters peak_MB). The tearing families with
// known optima are in tearing_bench.
//
//   build/bin/gatserver_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>

#include "allocation_meter.h"
#include "analysis/graph/partitioning.h"
#include "analysis/tearing/tearing.h"
#include "analysis/graph/unit_graph.h"
#include "generated_flowsheet.h"

namespace {

const std::vector<analysis::Stream>& flowsheet(std::int64_t streams) {
  static std::vector<std::vector<analysis::Stream>> cache;
  for (const auto& f : cache) {
    if (static_cast<std::int64_t>(f.size()) == streams) return f;
  }
  cache.push_back(flowsheets::generated_flowsheet(static_cast<std::int32_t>(streams)));
  return cache.back();
}

double megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Unit graph and partitions, from the stream list a Perform gets.
void Partitioning(benchmark::State& state) {
  const std::vector<analysis::Stream>& streams = flowsheet(state.range(0));
  std::size_t partitions = 0, peak = 0;
  for (auto _ : state) {
    bench::reset_peak();
    const std::size_t before = bench::live_bytes();
    const analysis::UnitGraph graph(streams);
    const analysis::Partitioning partitioning(graph);
    partitions = partitioning.count();
    peak = std::max(peak, bench::peak_bytes() - before);
    benchmark::DoNotOptimize(partitions);
  }
  state.counters["partitions"] = static_cast<double>(partitions);
  state.counters["peak_MB"] = megabytes(peak);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Partitioning)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Tearing of every partition, with the time budget in milliseconds as the
// second argument (0: the quick tear sets and the packing bounds only).
void Tearing(benchmark::State& state) {
  const std::vector<analysis::Stream>& streams = flowsheet(state.range(0));
  const analysis::UnitGraph graph(streams);
  const analysis::Partitioning partitioning(graph);
  analysis::TearingOptions options;
  options.time_budget = std::chrono::milliseconds(state.range(1));
  analysis::TearingResult result;
  std::size_t peak = 0;
  for (auto _ : state) {
    bench::reset_peak();
    const std::size_t before = bench::live_bytes();
    result = analysis::tear(streams, graph, partitioning, options);
    peak = std::max(peak, bench::peak_bytes() - before);
  }
  state.counters["torn"] = static_cast<double>(result.torn.size());
  state.counters["torn_weight"] = result.total_weight;
  state.counters["gap_%"] = result.gap_percent();
  state.counters["proven_parts"] = result.proven_subproblems;
  state.counters["parts"] = result.subproblems;
  state.counters["peak_MB"] = megabytes(peak);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Tearing)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1'000, 60'000}})
    ->ArgNames({"streams", "budget_ms"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
