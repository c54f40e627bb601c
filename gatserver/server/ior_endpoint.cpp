#include "server/ior_endpoint.h"

#include <stdexcept>
#include <vector>

namespace gatserver {
namespace {

class EncapsulationReader {
 public:
  explicit EncapsulationReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    little_endian_ = octet() != 0;
  }

  std::uint8_t octet() {
    need(1);
    return bytes_[at_++];
  }
  std::uint16_t ushort() { return static_cast<std::uint16_t>(unsigned_value(2)); }
  std::uint32_t ulong() { return static_cast<std::uint32_t>(unsigned_value(4)); }
  std::string string() {
    const std::uint32_t length = ulong();
    need(length);
    if (length == 0) throw std::runtime_error("reference: string without terminator");
    std::string text(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length - 1));
    at_ += length;
    return text;
  }
  std::vector<std::uint8_t> octets() {
    const std::uint32_t length = ulong();
    need(length);
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return out;
  }

 private:
  std::uint64_t unsigned_value(std::size_t size) {
    at_ = (at_ + size - 1) / size * size;  // aligned from the start of the encapsulation
    need(size);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t byte = bytes_[at_ + (little_endian_ ? size - 1 - i : i)];
      value = (value << 8) | byte;
    }
    at_ += size;
    return value;
  }
  void need(std::size_t n) const {
    if (at_ + n > bytes_.size()) throw std::runtime_error("reference: truncated");
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool little_endian_ = false;
};

std::vector<std::uint8_t> from_hex(const std::string& hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("reference: not hexadecimal");
  };
  if (hex.size() % 2 != 0) throw std::runtime_error("reference: odd number of hex digits");
  std::vector<std::uint8_t> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
  }
  return bytes;
}

}  // namespace

Endpoint iiop_endpoint(const std::string& ior) {
  if (ior.rfind("IOR:", 0) != 0) throw std::runtime_error("reference does not start with IOR:");
  EncapsulationReader reader(from_hex(ior.substr(4)));
  reader.string();  // type id
  const std::uint32_t profiles = reader.ulong();
  for (std::uint32_t i = 0; i < profiles; ++i) {
    const std::uint32_t tag = reader.ulong();
    std::vector<std::uint8_t> data = reader.octets();
    if (tag != 0) continue;  // TAG_INTERNET_IOP
    EncapsulationReader profile(std::move(data));
    profile.octet();  // IIOP major version
    const std::uint8_t minor = profile.octet();
    Endpoint endpoint;
    endpoint.host = profile.string();
    endpoint.port = profile.ushort();
    profile.octets();  // object key
    const std::uint32_t components = minor >= 1 ? profile.ulong() : 0;
    for (std::uint32_t c = 0; c < components; ++c) {
      const std::uint32_t component_tag = profile.ulong();
      std::vector<std::uint8_t> component = profile.octets();
      if (component_tag != 20) continue;  // TAG_SSL_SEC_TRANS
      EncapsulationReader ssl(std::move(component));
      ssl.ushort();  // target_supports
      ssl.ushort();  // target_requires
      endpoint.tls_port = ssl.ushort();
    }
    return endpoint;
  }
  throw std::runtime_error("reference has no IIOP profile");
}

}  // namespace gatserver
