// The libFuzzer entry point of one target: GAT_FUZZ_TARGET names the function of
// fuzz_targets.h that this executable fuzzes. A broken invariant is reported and
// aborts, which libFuzzer records as a crash with the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

#ifndef GAT_FUZZ_TARGET
#error "GAT_FUZZ_TARGET must name the target function"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)GAT_FUZZ_TARGET(data, size);
  } catch (const fuzz::InvariantBroken& e) {
    std::fprintf(stderr, "fuzz: invariant broken: %s\n", e.what());
    std::abort();
  }
  return 0;
}
