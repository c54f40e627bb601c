// How the elements of each sequence family are stored, copied, freed and carried.
//
// - Fixed family (long, float, double, boolean): raw values, copied byte for byte,
//   carried as one bulk array.
// - Constructed family (any and the contract's structures): element objects, copied
//   by assignment, carried one element at a time.
// - Pointer family (strings and object references): one owned pointer per element,
//   copied by duplicating what it points to (null stays null), carried one element
//   at a time.
//
// `min_wire_size` is the fewest bytes one element takes on the wire; a reader asks
// the stream whether a received count of that many can still follow before it
// allocates anything.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gatstubs/proxy.h"
#include "gatstubs/types.h"
#include "orb/corba.h"

namespace gat {
enum class SequenceFamily { fixed, constructed, pointer };

template <class T>
struct FixedElement {
  using Element = T;
  static constexpr SequenceFamily family = SequenceFamily::fixed;
  static constexpr std::size_t min_wire_size = sizeof(T);

  static void copy(const T* from, CORBA_ULong count, T* to) { std::copy(from, from + count, to); }
  static void write_all(ORBostream& out, const T* values, CORBA_ULong count) { out.write_array(values, count); }
  static void read_all(ORBistream& in, T* values, CORBA_ULong count) { in.read_array(values, count); }
};

// Booleans travel as octets, and each received one must be 0 or 1.
template <>
inline void FixedElement<CORBA_Boolean>::write_all(ORBostream& out, const CORBA_Boolean* values, CORBA_ULong count) {
  out.write_booleans(values, count);
}
template <>
inline void FixedElement<CORBA_Boolean>::read_all(ORBistream& in, CORBA_Boolean* values, CORBA_ULong count) {
  in.read_booleans(values, count);
}

template <class T, std::size_t MinWireSize>
struct ConstructedElement {
  using Element = T;
  static constexpr SequenceFamily family = SequenceFamily::constructed;
  static constexpr std::size_t min_wire_size = MinWireSize;

  static void copy(const T* from, CORBA_ULong count, T* to) { std::copy(from, from + count, to); }
  static void write(ORBostream& out, const T& value) { out << value; }
  static void read(ORBistream& in, T& value, bool /*owned*/) { in >> value; }
};

// An any is at least its TypeCode kind; a report line its two 4-byte numbers and a
// string length; a parameter its two string lengths and six doubles.
using AnyElement = ConstructedElement<CORBA_Any, 4>;
using ReportLineElement = ConstructedElement<CapeReportLine, 12>;
using ParameterInfoElement = ConstructedElement<CapeParameterInfo, 56>;

struct StringElement {
  using Element = char*;
  static constexpr SequenceFamily family = SequenceFamily::pointer;
  static constexpr std::size_t min_wire_size = 4;  // the length; the empty string still carries its NUL

  static char* duplicate(const char* s) {
    if (s == nullptr) return nullptr;
    const std::size_t length = std::strlen(s);
    char* copy = CORBA::string_alloc(static_cast<CORBA_ULong>(length));
    std::memcpy(copy, s, length + 1);
    return copy;
  }
  static void dispose(char* s) { CORBA::string_free(s); }
  static void write(ORBostream& out, const char* s) { out << s; }
  // The stream's string read never frees what the slot held, so an owned old string
  // is freed here rather than lost.
  static void read(ORBistream& in, char*& slot, bool owned) {
    char* fresh = nullptr;
    in >> fresh;
    if (owned) CORBA::string_free(slot);
    slot = fresh;
  }
};

template <class X>
struct ReferenceElement {
  using Element = X*;
  static constexpr SequenceFamily family = SequenceFamily::pointer;
  static constexpr std::size_t min_wire_size = 12;  // an empty type id and a profile count

  static X* duplicate(X* proxy) { return X::_duplicate(proxy); }
  static void dispose(X* proxy) { CORBA::release(proxy); }
  static void write(ORBostream& out, X* proxy) { out << proxy; }
  // Reading a reference releases the one the slot held.
  static void read(ORBistream& in, X*& slot, bool /*owned*/) { in >> slot; }
};
}  // namespace gat
