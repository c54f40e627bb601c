/*
 * Builds a table of named Any values and turns each one into fuzz seeds, once as a whole any and
 * once as its TypeCode alone. Every value is encoded in both byte orders and at two stream
 * offsets, so the alignment padding inside the bytes differs from seed to seed. A seed is one
 * layout octet followed by the encoded bytes, and its label tells the value, the byte order and
 * the offset. No server takes part, since the bytes come from the ORB's own encoder.
 */
#include "fuzz/seeds/any_seeds.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "orb/wire/any.h"
#include "orb/wire/cdr.h"

namespace fuzz::seeds {
namespace {
using Any = CORBA_Any;

std::vector<std::pair<std::string, Any>> sample_values() {
  // Wraps the filling of an Any in one expression, so that each row of the table can build its
  // value in place.
  const auto make = [](auto&& fill) {
    Any any;
    fill(any);
    return any;
  };
  const CORBA_TypeCode long_seq = CORBA_TypeCode::sequence(CORBA_TypeCode(CORBA_tk_long));
  // The 64-bit samples, -2^40 and 2^63, do not fit in 32 bits. The bounded samples stay within
  // their bounds: "eight" has 5 characters of 8, and the double sequence 1 element of 4.
  return {
      {"null", Any()},
      {"short", make([](Any& a) { a <<= CORBA_Short(-7); })},
      {"ushort", make([](Any& a) { a <<= CORBA_UShort(7); })},
      {"long", make([](Any& a) { a <<= CORBA_Long(42); })},
      {"ulong", make([](Any& a) { a <<= CORBA_ULong(42); })},
      {"longlong", make([](Any& a) { a <<= CORBA_LongLong(-1099511627776); })},
      {"ulonglong", make([](Any& a) { a <<= CORBA_ULongLong(1) << 63; })},
      {"float", make([](Any& a) { a <<= CORBA_Float(1.5f); })},
      {"double", make([](Any& a) { a <<= CORBA_Double(-0.25); })},
      {"boolean", make([](Any& a) { a <<= Any::from_boolean{1}; })},
      {"char", make([](Any& a) { a <<= CORBA_Char('c'); })},
      {"octet", make([](Any& a) { a <<= Any::from_octet{0xA5}; })},
      {"string", make([](Any& a) { a <<= "progress: 50%"; })},
      {"bounded_string", make([](Any& a) { a.set(CORBA_TypeCode::string(8), std::string("eight")); })},
      {"long_seq", make([](Any& a) { a.set(Any::Seq<CORBA_Long>{1, 2, 3}); })},
      {"bounded_double_seq",
       make([](Any& a) { a.set(CORBA_TypeCode::sequence(CORBA_TypeCode(CORBA_tk_double), 4), Any::Seq<double>{0.5}); })},
      {"octet_seq", make([](Any& a) { a.set(Any::Seq<Any::Octet>{{0}, {1}, {255}}); })},
      {"boolean_seq", make([](Any& a) { a.set(Any::Seq<Any::Boolean>{{1}, {0}}); })},
      {"string_seq", make([](Any& a) { a.set(Any::Seq<std::string>{"a", "", "ccc"}); })},
      {"ulonglong_seq", make([](Any& a) { a.set(Any::Seq<CORBA_ULongLong>{9}); })},
      {"alias_of_long_seq",
       make([&](Any& a) { a.set(CORBA_TypeCode::alias("IDL:omg.org/CORBA/LongSeq:1.0", "LongSeq", long_seq),
                                Any::Seq<CORBA_Long>{-1}); })},
      {"alias_of_alias",
       make([](Any& a) {
         // The value is given as a plain CORBA_UShort, while the TypeCode wraps that kind in two
         // aliases.
         a.set(CORBA_TypeCode::alias("IDL:Outer:1.0", "Outer",
                                     CORBA_TypeCode::alias("IDL:Inner:1.0", "Inner", CORBA_TypeCode(CORBA_tk_ushort))),
               CORBA_UShort(3));
       })},
  };
}

// The targets' layout: the layout octet, then the bytes as they sit `offset` into a stream.
template <class Value>
std::vector<std::uint8_t> input(const Value& value, bool little_endian, std::size_t offset) {
  ORBostream out(little_endian);
  // Filler moves the encoder to the wanted position, so it pads as it would in the middle of a
  // message. At offset 5 a 4-byte value gets 3 bytes of padding and starts at 8.
  if (offset != 0) std::memset(out.grow(offset), 0, offset);
  out << value;
  // Unlike reply_values_input, this does not reduce the offset, so it must stay below 8 to fit the
  // three offset bits. Little endian at offset 5 gives 1 | 10 = 11.
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>((little_endian ? 1 : 0) | (offset << 1))};
  // The filler is left out, but padding written after it stays in the seed.
  bytes.insert(bytes.end(), out.data() + offset, out.data() + out.size());
  return bytes;
}
}  // namespace

void record_any_values(SeedCorpus& corpus) {
  for (const auto& [name, value] : sample_values()) {
    for (const bool little_endian : {false, true}) {
      for (const std::size_t offset : {0, 5}) {
        const std::string label = name + (little_endian ? "_le" : "_be") + "_at" + std::to_string(offset);
        corpus.add("any_value", label, input(value, little_endian, offset));
        corpus.add("typecode", label, input(value.type(), little_endian, offset));
      }
    }
  }
}
}  // namespace fuzz::seeds
