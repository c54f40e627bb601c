// What every fuzz target uses: invariant checks that throw InvariantBroken, the
// account of one decoding step, and re-encoding a value to compare its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "orb/corba.h"

namespace fuzz {
inline void require(bool holds, const std::string& what) {
  if (!holds) throw InvariantBroken(what);
}

// Runs one decoding step: its own account when it succeeds, the name of the CORBA
// exception when the decoder refused the input. Anything else is not caught.
template <class Step>
std::string outcome_of(Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (const CORBA_Exception& e) {
    return e._name();
  }
}

inline std::vector<std::uint8_t> bytes_of(const ORBostream& out) {
  return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

// Writes with `write(ORBostream&)` into a fresh binary stream and returns the bytes.
template <class Write>
std::vector<std::uint8_t> encoded(bool little_endian, Write&& write) {
  ORBostream out(little_endian);
  std::forward<Write>(write)(out);
  return bytes_of(out);
}

inline void append(std::string& account, const std::string& step) {
  if (!account.empty()) account += "; ";
  account += step;
}
}  // namespace fuzz
