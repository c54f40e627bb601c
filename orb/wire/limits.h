// What decoding a peer's message may cost, and the budget that holds a reader to it.
//
// One Limits object, part of the ORB's options, carries every bound a hostile or broken
// peer could push against; it is handed to the message reader and to every CDR reader
// of a reply. Counts are checked against these bounds, and memory is charged to the
// reply's DecodeBudget, before anything is allocated:
//
//   decoded memory <= decode_multiple * (message size + decode_allowance)
//
// beside the message's own bytes. Strings and arrays of primitives are bounded by the
// bytes they arrive in; what grows beyond its wire size (sequence elements by their size
// in memory, IOR profiles and components, references) is charged.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace orb {
struct Limits {
  std::size_t max_message_size = std::size_t{64} << 20;  // -ORBmaxMessageSize, fragments counted together
  std::size_t max_fragments = 65536;                     // GIOP messages one message may arrive in
  std::size_t max_profiles = 64;                         // tagged profiles of one IOR
  std::size_t max_components = 64;                       // tagged components of one IIOP profile
  std::size_t decode_multiple = 16;                      // see above
  std::size_t decode_allowance = 4096;                   // so that a small reply may hold a reference or two
};

// The memory one message's decoding may still take.
class DecodeBudget {
 public:
  DecodeBudget(const Limits& limits, std::size_t message_size);
  // Takes `bytes` (for `count` items of `what`) from the budget, or raises CORBA_IMP_LIMIT
  // naming them and the budget when it cannot.
  void charge(std::size_t count, std::size_t item_size, const char* what);
  std::size_t remaining() const { return remaining_; }

 private:
  std::size_t total_;
  std::size_t remaining_;
};

// The limits of a reader that was handed none: the defaults.
const Limits& default_limits();
}  // namespace orb
