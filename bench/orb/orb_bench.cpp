// Our client ORB against an omniORB client of the same omniORB server (orb_echo_server),
// side by side: round trips of a null call and of a small call (two longs in, one out),
// and receiving sequences of 1M and 10M longs next to a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <omniORB4/CORBA.h>

#include <cstring>
#include <memory>
#include <vector>

#include "echo.hh"
#include "echo_proxy.h"
#include "servers.h"

namespace {

orbtest::EchoServer& server() {
  static orbtest::EchoServer s;
  return s;
}

const orbtest::Echo& our_echo() {
  static orbtest::Ref<orbtest::Echo> echo = orbtest::echo_from_string(server().echo_ior());
  return *echo;
}

OrbTest::Echo_ptr omni_echo() {
  static CORBA::ORB_var orb = [] {
    int argc = 0;
    const char* options[][2] = {{"giopMaxMsgSize", "209715200"}, {nullptr, nullptr}};
    return CORBA::ORB_init(argc, nullptr, "omniORB4", options);
  }();
  static OrbTest::Echo_var echo = [] {
    CORBA::Object_var obj = orb->string_to_object(server().echo_ior().c_str());
    return OrbTest::Echo::_narrow(obj);
  }();
  return echo.in();
}

void ours_null_call(benchmark::State& state) {
  const orbtest::Echo& echo = our_echo();
  for (auto _ : state) echo.ping();
}
void omniorb_null_call(benchmark::State& state) {
  OrbTest::Echo_ptr echo = omni_echo();
  for (auto _ : state) echo->ping();
}

void ours_small_call(benchmark::State& state) {
  const orbtest::Echo& echo = our_echo();
  CORBA_Long a = 1;
  for (auto _ : state) benchmark::DoNotOptimize(a = echo.add(a, 2) & 0xffff);
}
void omniorb_small_call(benchmark::State& state) {
  OrbTest::Echo_ptr echo = omni_echo();
  CORBA::Long a = 1;
  for (auto _ : state) benchmark::DoNotOptimize(a = echo->add(a, 2) & 0xffff);
}

void ours_receive_long_seq(benchmark::State& state) {
  const orbtest::Echo& echo = our_echo();
  const auto n = static_cast<CORBA_ULong>(state.range(0));
  for (auto _ : state) {
    orbtest::LongSeq seq = echo.make_long_seq(n);
    benchmark::DoNotOptimize(seq.data[n - 1]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n * 4);
}
void omniorb_receive_long_seq(benchmark::State& state) {
  OrbTest::Echo_ptr echo = omni_echo();
  const auto n = static_cast<CORBA::ULong>(state.range(0));
  for (auto _ : state) {
    OrbTest::LongSeq_var seq = echo->make_long_seq(n);
    benchmark::DoNotOptimize(seq[n - 1]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n * 4);
}
// The same bytes copied once in memory: the ceiling a receive is measured against.
void memcpy_long_seq(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<CORBA_Long> from(n, 7);
  std::vector<CORBA_Long> to(n, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n) * 4);
}

constexpr int repetitions = 5;

BENCHMARK(ours_null_call)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(omniorb_null_call)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(ours_small_call)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(omniorb_small_call)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(ours_receive_long_seq)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(omniorb_receive_long_seq)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(memcpy_long_seq)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
