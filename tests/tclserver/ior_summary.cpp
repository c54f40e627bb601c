/*
 * Decodes a stringified object reference into the fields the tests compare. The hex digits become
 * octets, and a reader walks through them once from front to back, keeping a position and a byte
 * order. Each profile body is an encapsulation of its own and gets a second reader. Malformed
 * input ends in std::invalid_argument.
 */
#include "ior_summary.h"

#include <stdexcept>

namespace tclserver {
namespace {

// Reads CDR primitives from one encapsulation; alignment counts from its first
// octet, the byte-order flag.
class EncapsulationReader {
 public:
  // The flag has to be read first, since every later number depends on it. Empty input already
  // throws here.
  explicit EncapsulationReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    little_endian_ = octet("byte order") != 0;
  }

  std::uint8_t octet(const char* what) {
    need(1, what);
    return bytes_[pos_++];
  }

  // With the octets 0x0A 0xFC, big-endian order gives 10 * 256 + 252 = 2812.
  std::uint16_t ushort(const char* what) {
    align(2);
    need(2, what);
    const std::uint16_t a = bytes_[pos_], b = bytes_[pos_ + 1];
    pos_ += 2;
    return static_cast<std::uint16_t>(little_endian_ ? (a | b << 8) : (a << 8 | b));
  }

  std::uint32_t ulong(const char* what) {
    align(4);
    need(4, what);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t byte = bytes_[pos_ + static_cast<std::size_t>(i)];
      value |= little_endian_ ? byte << (8 * i) : byte << (8 * (3 - i));
    }
    pos_ += 4;
    return value;
  }

  std::string string(const char* what) {
    const std::uint32_t length = ulong(what);
    if (length == 0) fail("string without its terminating NUL", what);
    need(length, what);
    std::string text(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + length - 1));
    pos_ += length;
    return text;
  }

  std::vector<std::uint8_t> octets(const char* what) {
    const std::uint32_t length = ulong(what);
    need(length, what);
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + length));
    pos_ += length;
    return out;
  }

 private:
  // Rounds up to a multiple of n: with n = 4, position 5 becomes 8 and 8 stays. This can move past
  // the end, so need must follow.
  void align(std::size_t n) { pos_ = (pos_ + n - 1) / n * n; }
  void need(std::size_t n, const char* what) const {
    // The first test keeps the unsigned subtraction from wrapping. Comparing with the rest, not
    // adding n to pos_, avoids overflow for huge lengths.
    if (pos_ > bytes_.size() || bytes_.size() - pos_ < n) fail("ends early", what);
  }
  [[noreturn]] void fail(const std::string& problem, const char* what) const {
    throw std::invalid_argument("IOR: " + problem + " at offset " + std::to_string(pos_) + " (" + what + ")");
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool little_endian_ = false;
};

std::vector<std::uint8_t> hex_octets(const std::string& hex) {
  if (hex.size() % 2 != 0) throw std::invalid_argument("IOR: odd number of hex digits");
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::string pair = hex.substr(i, 2);
    // Checked beforehand because std::stoul would accept a sign or leading space.
    if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      throw std::invalid_argument("IOR: '" + pair + "' at digit " + std::to_string(i) + " is not hex");
    }
    out.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  }
  return out;
}

}  // namespace

IorSummary summarize_ior(const std::string& stringified) {
  if (stringified.compare(0, 4, "IOR:") != 0) throw std::invalid_argument("IOR: does not start with \"IOR:\"");
  EncapsulationReader ior(hex_octets(stringified.substr(4)));
  IorSummary summary;
  summary.type_id = ior.string("type id");
  const std::uint32_t profiles = ior.ulong("profile count");
  for (std::uint32_t i = 0; i < profiles; ++i) {
    const std::uint32_t tag = ior.ulong("profile tag");
    std::vector<std::uint8_t> body = ior.octets("profile body");
    summary.profile_tags.push_back(tag);
    // Other profiles are recorded by tag only; their bodies are already skipped.
    if (tag != 0) continue;
    EncapsulationReader iiop(std::move(body));
    IiopProfile profile;
    profile.major = iiop.octet("IIOP major version");
    profile.minor = iiop.octet("IIOP minor version");
    profile.host = iiop.string("IIOP host");
    profile.port = iiop.ushort("IIOP port");
    summary.iiop.push_back(profile);
  }
  return summary;
}

}  // namespace tclserver
