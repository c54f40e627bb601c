// Values of type any, and TypeCodes on their own, as they arrive in replies and pulled
// events. What decodes must survive being written and read again, in both byte orders
// and at other alignments.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "orb/wire/any.h"
#include "orb/wire/typecode.h"

namespace fuzz {
namespace {
// `write`'s output as it sits `offset` bytes into a stream (the offset bytes dropped).
template <class Write>
std::vector<std::uint8_t> encoded_at(std::size_t offset, bool little_endian, Write&& write) {
  ORBostream out(little_endian);
  if (offset != 0) std::memset(out.grow(offset), 0, offset);
  write(out);
  return std::vector<std::uint8_t>(out.data() + offset, out.data() + out.size());
}

// Reads `body` placed `offset` bytes into a stream, with `read(ORBistream&)`.
template <class Read>
auto decoded_at(std::size_t offset, bool little_endian, const std::uint8_t* body, std::size_t size, Read&& read) {
  std::vector<std::uint8_t> stream(offset, 0);
  stream.insert(stream.end(), body, body + size);
  ORBistream in(stream.data(), stream.size(), little_endian);
  in.seek(offset);
  auto value = read(in);
  return std::make_pair(std::move(value), in.position() - offset);
}

const CORBA_TypeCode& type_of(const CORBA_Any& any) { return any.type(); }
const CORBA_TypeCode& type_of(const CORBA_TypeCode& type) { return type; }

// Decodes a Value from the input (octet 0: bit 0 the byte order, 1 little endian;
// bits 1 to 3 the offset of the value from the start of its stream modulo 8), then
// writes it in both byte orders at two alignments: each encoding must read back
// completely, as the same TypeCode, and encode to the same bytes again. (The input's own
// bytes need not come back: its padding may hold anything.)
template <class Value>
std::string check(const std::uint8_t* data, std::size_t size, const char* what) {
  if (size < 1) return "too short";
  const bool little_endian = (data[0] & 1) != 0;
  const std::size_t offset = (data[0] >> 1) & 7;
  const auto read = [](ORBistream& in) {
    Value value;
    in >> value;
    return value;
  };
  const Value value = decoded_at(offset, little_endian, data + 1, size - 1, read).first;
  (void)type_of(value).describe();
  for (const bool order : {little_endian, !little_endian}) {
    for (const std::size_t at : {offset, (offset + 3) % 8}) {
      const std::vector<std::uint8_t> wire = encoded_at(at, order, [&](ORBostream& out) { out << value; });
      const auto decoded = decoded_at(at, order, wire.data(), wire.size(), read);
      const Value& again = decoded.first;
      require(decoded.second == wire.size(), std::string(what) + ": not all of its own encoding was read back");
      require(type_of(again) == type_of(value), std::string(what) + ": its TypeCode changed when written and read");
      require(encoded_at(at, order, [&](ORBostream& out) { out << again; }) == wire,
              std::string(what) + ": encodes differently after being written and read again");
    }
  }
  return "ok";
}
}  // namespace

std::string any_value(const std::uint8_t* data, std::size_t size) {
  return outcome_of([&] { return check<CORBA_Any>(data, size, "any"); });
}

std::string typecode(const std::uint8_t* data, std::size_t size) {
  return outcome_of([&] { return check<CORBA_TypeCode>(data, size, "TypeCode"); });
}
}  // namespace fuzz
