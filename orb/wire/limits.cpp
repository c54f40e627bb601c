#include "orb/wire/limits.h"

#include <limits>

#include "orb/wire/exceptions.h"

namespace orb {
namespace {
std::size_t saturating_product(std::size_t a, std::size_t b) {
  return b != 0 && a > std::numeric_limits<std::size_t>::max() / b ? std::numeric_limits<std::size_t>::max() : a * b;
}
}  // namespace

DecodeBudget::DecodeBudget(const Limits& limits, std::size_t message_size)
    : total_(saturating_product(limits.decode_multiple, message_size + limits.decode_allowance)),
      remaining_(total_) {}

void DecodeBudget::charge(std::size_t count, std::size_t item_size, const char* what) {
  const std::size_t bytes = saturating_product(count, item_size);
  if (bytes > remaining_) {
    throw CORBA_IMP_LIMIT(std::to_string(count) + " " + what + " would take " + std::to_string(bytes) +
                              " bytes of memory, more than the " + std::to_string(remaining_) + " left of the " +
                              std::to_string(total_) + " this message may take when decoded",
                          CORBA_COMPLETED_MAYBE);
  }
  remaining_ -= bytes;
}

const Limits& default_limits() {
  static const Limits defaults;
  return defaults;
}
}  // namespace orb
