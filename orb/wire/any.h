// CORBA `any`: a TypeCode and a value of that type, marshalled in standard CDR form (the
// TypeCode, see orb/typecode.h, then the value).
//
// Values held: the integer types, float and double, boolean, char, octet, strings, and
// unbounded or bounded sequences of each of them. A received TypeCode is kept as it
// came (aliases, bounds) and sent again unchanged, so an any passes through this ORB
// exactly. An any received with a TypeCode this ORB does not handle is refused with
// CORBA_BAD_TYPECODE rather than misread; a value beyond its TypeCode's bound is
// CORBA_MARSHAL.
//
//   CORBA_Any a;
//   a <<= CORBA_Long(42);
//   CORBA_Long v;
//   if (a >>= v) ...                                       // only when it holds a long
//   a.set(std::vector<CORBA_Double>{1.5, 2.5});            // sequence<double>
//   if (auto* doubles = a.get<std::vector<CORBA_Double>>()) ...
#pragma once

#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "orb/wire/typecode.h"
#include "orb/wire/types.h"

class CORBA_Any {
 public:
  // A boolean and an octet share a C++ type (CORBA_Octet); the value tells them apart.
  struct Boolean {
    CORBA_Boolean value;
    bool operator==(const Boolean& o) const { return value == o.value; }
  };
  struct Octet {
    CORBA_Octet value;
    bool operator==(const Octet& o) const { return value == o.value; }
  };

  // Wrappers for the classic insertion and extraction of a boolean or an octet.
  struct from_boolean { CORBA_Boolean value; };
  struct from_octet { CORBA_Octet value; };
  struct to_boolean { CORBA_Boolean& value; };
  struct to_octet { CORBA_Octet& value; };

  template <class T>
  using Seq = std::vector<T>;
  // The value, by the kind of the unaliased TypeCode: nothing for tk_null and tk_void.
  using Value = std::variant<std::monostate, CORBA_Short, CORBA_UShort, CORBA_Long, CORBA_ULong, CORBA_LongLong,
                             CORBA_ULongLong, CORBA_Float, CORBA_Double, Boolean, CORBA_Char, Octet, std::string,
                             Seq<CORBA_Short>, Seq<CORBA_UShort>, Seq<CORBA_Long>, Seq<CORBA_ULong>,
                             Seq<CORBA_LongLong>, Seq<CORBA_ULongLong>, Seq<CORBA_Float>, Seq<CORBA_Double>,
                             Seq<Boolean>, Seq<CORBA_Char>, Seq<Octet>, Seq<std::string>>;

  CORBA_Any() = default;  // holds tk_null

  // The value with its plain TypeCode (unbounded, no alias).
  void set(Value value);
  // The value with `type`; CORBA_BAD_TYPECODE when `type` does not describe such a
  // value, CORBA_BAD_PARAM when the value exceeds the type's bound.
  void set(const CORBA_TypeCode& type, Value value);

  const CORBA_TypeCode& type() const { return type_; }
  // The kind of the unaliased TypeCode.
  CORBA_TCKind kind() const { return type_.unaliased().kind(); }
  const Value& value() const { return value_; }
  // The value when it is a T, else null; valid while the any holds it.
  template <class T>
  const T* get() const {
    return std::get_if<T>(&value_);
  }

  void operator<<=(CORBA_Short v) { set(v); }
  void operator<<=(CORBA_UShort v) { set(v); }
  void operator<<=(CORBA_Long v) { set(v); }
  void operator<<=(CORBA_ULong v) { set(v); }
  void operator<<=(CORBA_LongLong v) { set(v); }
  void operator<<=(CORBA_ULongLong v) { set(v); }
  void operator<<=(CORBA_Double v) { set(v); }
  void operator<<=(CORBA_Float v) { set(v); }
  void operator<<=(CORBA_Char v) { set(v); }
  void operator<<=(from_boolean v) { set(Boolean{v.value}); }
  void operator<<=(from_octet v) { set(Octet{v.value}); }
  void operator<<=(const char* v);  // copies the string; null is the empty string

  // Each extractor succeeds only when the any holds exactly that type.
  bool operator>>=(CORBA_Short& v) const { return extract(v); }
  bool operator>>=(CORBA_UShort& v) const { return extract(v); }
  bool operator>>=(CORBA_Long& v) const { return extract(v); }
  bool operator>>=(CORBA_ULong& v) const { return extract(v); }
  bool operator>>=(CORBA_LongLong& v) const { return extract(v); }
  bool operator>>=(CORBA_ULongLong& v) const { return extract(v); }
  bool operator>>=(CORBA_Double& v) const { return extract(v); }
  bool operator>>=(CORBA_Float& v) const { return extract(v); }
  bool operator>>=(CORBA_Char& v) const { return extract(v); }
  bool operator>>=(to_boolean v) const;
  bool operator>>=(to_octet v) const;
  // Points into the any; valid while it holds the string.
  bool operator>>=(const char*& v) const;

  // Same TypeCode and same value.
  bool operator==(const CORBA_Any& other) const { return type_ == other.type_ && value_ == other.value_; }
  bool operator!=(const CORBA_Any& other) const { return !(*this == other); }

 private:
  template <class T>
  bool extract(T& out) const {
    if (const T* held = get<T>()) {
      out = *held;
      return true;
    }
    return false;
  }

  CORBA_TypeCode type_;
  Value value_;
};

ORBostream& operator<<(ORBostream& out, const CORBA_Any& any);
// Reads the whole any before it replaces the old value: a refused or truncated any
// leaves the target as it was.
ORBistream& operator>>(ORBistream& in, CORBA_Any& any);
