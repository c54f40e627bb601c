// Shared by the two round-trip benchmarks (ours and omniORB's stubs), which cannot
// live in one program because both define the contract's global names: the trader
// file each reads, and the benchmark bodies written once over a client type.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

// The reference in the file named by GAT_TRADER (default ./Trader.txt).
inline std::string trader_reference() {
  const char* path = std::getenv("GAT_TRADER");
  std::ifstream in(path != nullptr ? path : "Trader.txt");
  std::string reference;
  if (!(in >> reference)) throw std::runtime_error("no reference in the trader file");
  return reference;
}

// One request per iteration through `Client`, which offers: name() (a string
// result), add_stream(id) (three longs in, nothing out) and stream_ids() (a LongSeq
// result of nine elements).
template <class Client>
void register_roundtrip_benchmarks(const char* prefix) {
  static Client client;
  benchmark::RegisterBenchmark((std::string(prefix) + "/GetComponentName").c_str(), [](benchmark::State& state) {
    for (auto _ : state) client.name();
  });
  benchmark::RegisterBenchmark((std::string(prefix) + "/GetSetOfStream").c_str(), [](benchmark::State& state) {
    for (auto _ : state) client.stream_ids();
  });
  // Last: it grows the flowsheet that GetSetOfStream reads.
  benchmark::RegisterBenchmark((std::string(prefix) + "/AddStream").c_str(), [](benchmark::State& state) {
    static int next_id = 1000;  // the benchmark body runs several times on one flowsheet
    for (auto _ : state) client.add_stream(next_id++);
  });
}
