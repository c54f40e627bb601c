// Exact tearing on digraph families with fixed seeds: for each graph the time to
// a proven optimum (or the gap when the budget runs out), the peak heap, and how
// far the answers at short budgets come from the optimum: the quick answer
// (budget 0), and the best tear set after 50 ms and after 1 s.
//
//   build/bin/tearing_bench [--benchmark_filter=DeBruijn]
//   TEARING_BUDGET_MS=10000 build/bin/tearing_bench   (default 60000, the component's)
//   bench/gatserver/tearing_sweep.sh 14                (the 30 de Bruijn and Imase-Itoh graphs)
//
// The results go to a table in the repository, bench/results/tearing.md (or
// the file TEARING_RESULTS names): per graph proven or the gap, the time, the
// work, the peak heap and whether the time bound stopped the search, under a
// header naming the build's commit. Comments cite that file, not figures.
//
// Counters: proven (1/0), weight, bound, gap_%, excess_0ms_%, excess_50ms_% and
// excess_1s_% (against the proven weight; -1 where nothing is proven), programs
// (integer programs solved), cycles (in the certificate), peak_MB, work_1e9 and
// time_bound_met (1: the wall clock stopped the search, so the answer may
// differ on another machine or at another load).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "allocation_meter.h"
#include "build_commit.h"
#include "analysis/graph/partitioning.h"
#include "analysis/tearing/tearing.h"
#include "analysis/graph/unit_graph.h"
#include "generated_flowsheet.h"
#include "tearing_families.h"

namespace {

std::chrono::milliseconds full_budget() {
  const char* text = std::getenv("TEARING_BUDGET_MS");
  return std::chrono::milliseconds(text ? std::strtol(text, nullptr, 10) : 60'000);
}

double megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// One line of the results table.
struct Row {
  std::string name;
  std::size_t streams = 0;
  analysis::TearingResult result;
  double seconds = 0;
  double peak_mb = 0;
};

std::vector<Row>& rows() {
  static std::vector<Row> all;
  return all;
}

std::string fixed(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  return buffer;
}

void write_results() {
  if (rows().empty()) return;
  const char* given = std::getenv("TEARING_RESULTS");
  const std::string path = given ? given : std::string(GAT_SOURCE_DIR) + "/bench/results/tearing.md";
  std::ofstream out(path);
  if (!out) {
    std::fprintf(stderr, "tearing_bench: cannot write the results to %s\n", path.c_str());
    return;
  }
  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  const char* processes = std::getenv("TEARING_SWEEP_PROCESSES");
  out << "# Exact tearing benchmark\n\n"
      << "Written by tearing_bench (bench/gatserver); do not edit by hand.\n\n"
      << "- build: " << TEARING_BENCH_COMMIT << "\n- date: " << date << "\n- budget: " << full_budget().count()
      << " ms per graph\n- processes at once: " << (processes ? processes : "1") << "\n\n"
      << "| graph | streams | result | weight | bound | gap % | time s | work (1e9 units) | peak MB | time bound met |\n"
      << "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Row& row : rows()) {
    const analysis::TearingResult& r = row.result;
    out << "| " << row.name << " | " << row.streams << " | " << (r.proven_minimal ? "proven" : "gap") << " | "
        << fixed(r.total_weight, 0) << " | " << fixed(r.lower_bound, 0) << " | " << fixed(r.gap_percent(), 2) << " | "
        << fixed(row.seconds, 1) << " | " << fixed(static_cast<double>(r.work_done) * 1e-9, 2) << " | "
        << fixed(row.peak_mb, 1) << " | " << (r.time_bound_met ? "yes" : "no") << " |\n";
  }
}

analysis::TearingResult tear_within(const std::vector<analysis::Stream>& streams, const analysis::UnitGraph& graph,
                               const analysis::Partitioning& partitioning, std::chrono::milliseconds budget) {
  analysis::TearingOptions options;
  options.time_budget = budget;
  return analysis::tear(streams, graph, partitioning, options);
}

double excess_percent(double weight, const analysis::TearingResult& proven) {
  if (!proven.proven_minimal) return -1;
  if (proven.total_weight == 0) return weight == 0 ? 0 : 100;
  return (weight / proven.total_weight - 1) * 100;
}

void tear_graph(benchmark::State& state, const std::string& name,
                const std::function<std::vector<analysis::Stream>()>& make) {
  const std::vector<analysis::Stream> streams = make();
  const analysis::UnitGraph graph(streams);
  const analysis::Partitioning partitioning(graph);
  analysis::TearingResult result;
  std::size_t peak = 0;
  double seconds = 0;
  for (auto _ : state) {
    bench::reset_peak();
    const std::size_t before = bench::live_bytes();
    const auto started = std::chrono::steady_clock::now();
    result = tear_within(streams, graph, partitioning, full_budget());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    peak = std::max(peak, bench::peak_bytes() - before);
  }
  rows().push_back(Row{name, streams.size(), result, seconds, megabytes(peak)});
  state.counters["streams"] = static_cast<double>(streams.size());
  state.counters["proven"] = result.proven_minimal;
  state.counters["weight"] = result.total_weight;
  state.counters["bound"] = result.lower_bound;
  state.counters["gap_%"] = result.gap_percent();
  for (const auto& [name, budget] : {std::pair{"excess_0ms_%", 0}, {"excess_50ms_%", 50}, {"excess_1s_%", 1'000}}) {
    const analysis::TearingResult short_run = tear_within(streams, graph, partitioning, std::chrono::milliseconds(budget));
    state.counters[name] = excess_percent(short_run.total_weight, result);
  }
  state.counters["programs"] = result.integer_programs;
  state.counters["cycles"] = static_cast<double>(result.certificate.cycles.size());
  state.counters["peak_MB"] = megabytes(peak);
  state.counters["time_bound_met"] = result.time_bound_met;
  state.counters["work_1e9"] = static_cast<double>(result.work_done) * 1e-9;
}

void add(const std::string& name, std::function<std::vector<analysis::Stream>()> make) {
  benchmark::RegisterBenchmark(name.c_str(), [name, make](benchmark::State& state) { tear_graph(state, name, make); })
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

void register_families() {
  for (std::int32_t degree = 3; degree <= 7; ++degree) {
    for (std::int32_t n : {100, 110, 120}) {
      const std::string size = "/n:" + std::to_string(n) + "/d:" + std::to_string(degree);
      add("DeBruijn" + size, [=] { return bench::de_bruijn(n, degree); });
      add("ImaseItoh" + size, [=] { return bench::imase_itoh(n, degree); });
    }
  }
  for (std::int32_t units : {100, 300, 1000}) {
    for (std::int32_t per_unit : {15, 20}) {
      const std::int32_t streams = units * per_unit / 10;
      add("SparseRandom/n:" + std::to_string(units) + "/m:" + std::to_string(streams),
          [=] { return bench::sparse_random(units, streams, 1); });
    }
  }
  for (std::int32_t units : {16, 20, 24, 28, 34}) {
    add("Tournament/n:" + std::to_string(units), [=] { return bench::tournament(units, 1); });
  }
  for (std::int32_t streams : {50, 100, 150, 200}) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      add("RandomFlowsheet/streams:" + std::to_string(streams) + "/seed:" + std::to_string(seed),
          [=] { return flowsheets::small_cyclic_flowsheet(streams * 2 / 5, streams, seed); });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_families();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  write_results();
  return 0;
}
