// The ORB's own share of receiving a large LongSeq: decoding a reply already in
// memory into a new result sequence (what a proxy does after _invoke), next to a
// plain memcpy of the same bytes into a fresh array. The transfer over the socket is
// measured end to end by bench/orb.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gatstubs/gat.h"

namespace {

// A reply body: the element count, then the elements, as a server sends them.
std::vector<unsigned char> encoded_long_seq(CORBA_ULong n) {
  ORBostream out;
  out << n;
  std::vector<CORBA_Long> values(n);
  for (CORBA_ULong i = 0; i < n; ++i) values[i] = static_cast<CORBA_Long>(i);
  out.write_array(values.data(), n);
  return std::vector<unsigned char>(out.data(), out.data() + out.size());
}

void decode_long_seq(benchmark::State& state) {
  const auto n = static_cast<CORBA_ULong>(state.range(0));
  const std::vector<unsigned char> bytes = encoded_long_seq(n);
  for (auto _ : state) {
    ORBistream in(bytes.data(), bytes.size(), orb::host_little_endian);
    LongSeq_var seq = LongSeq::_read_result(in);
    benchmark::DoNotOptimize(seq->length());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * 4);
}

void memcpy_into_fresh_array(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes(n * 4 + 4, 1);
  for (auto _ : state) {
    std::unique_ptr<CORBA_Long[]> to(new CORBA_Long[n]);
    std::memcpy(to.get(), bytes.data() + 4, n * 4);
    benchmark::DoNotOptimize(to.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n) * 4);
}

}  // namespace

BENCHMARK(decode_long_seq)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(memcpy_into_fresh_array)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
