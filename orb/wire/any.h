// CORBA `any` for the basic types: a TypeCode kind and a value, marshalled in
// standard CDR form (the TypeCode's kind as unsigned long, then the value). An any
// received with any other TypeCode kind is refused with CORBA_BAD_TYPECODE rather
// than misread.
#pragma once

#include <iosfwd>
#include <string>
#include <variant>

#include "orb/wire/types.h"

enum CORBA_TCKind : CORBA_ULong {
  CORBA_tk_null = 0,
  CORBA_tk_void = 1,
  CORBA_tk_short = 2,
  CORBA_tk_long = 3,
  CORBA_tk_ushort = 4,
  CORBA_tk_ulong = 5,
  CORBA_tk_float = 6,
  CORBA_tk_double = 7,
  CORBA_tk_boolean = 8,
  CORBA_tk_char = 9,
  CORBA_tk_octet = 10,
  CORBA_tk_any = 11,
  CORBA_tk_TypeCode = 12,
  CORBA_tk_Principal = 13,
  CORBA_tk_objref = 14,
  CORBA_tk_struct = 15,
  CORBA_tk_union = 16,
  CORBA_tk_enum = 17,
  CORBA_tk_string = 18,
};

class CORBA_Any {
 public:
  // Wrappers that tell a boolean or an octet apart (both are CORBA_Octet).
  struct from_boolean { CORBA_Boolean value; };
  struct from_octet { CORBA_Octet value; };
  struct to_boolean { CORBA_Boolean& value; };
  struct to_octet { CORBA_Octet& value; };

  CORBA_Any() = default;  // holds tk_null

  CORBA_TCKind kind() const;

  void operator<<=(CORBA_Long v);
  void operator<<=(CORBA_ULong v);
  void operator<<=(CORBA_Double v);
  void operator<<=(CORBA_Float v);
  void operator<<=(from_boolean v);
  void operator<<=(from_octet v);
  void operator<<=(const char* v);  // copies the string

  // Each extractor succeeds only when the any holds exactly that type.
  bool operator>>=(CORBA_Long& v) const;
  bool operator>>=(CORBA_ULong& v) const;
  bool operator>>=(CORBA_Double& v) const;
  bool operator>>=(CORBA_Float& v) const;
  bool operator>>=(to_boolean v) const;
  bool operator>>=(to_octet v) const;
  // Points into the any; valid while it holds the string.
  bool operator>>=(const char*& v) const;

  bool operator==(const CORBA_Any& other) const;
  bool operator!=(const CORBA_Any& other) const { return !(*this == other); }

 private:
  friend ORBostream& operator<<(ORBostream&, const CORBA_Any&);
  friend ORBistream& operator>>(ORBistream&, CORBA_Any&);
  struct Boolean { CORBA_Boolean value; bool operator==(const Boolean& o) const { return value == o.value; } };
  struct Octet { CORBA_Octet value; bool operator==(const Octet& o) const { return value == o.value; } };
  std::variant<std::monostate, CORBA_Long, CORBA_ULong, CORBA_Double, CORBA_Float, Boolean, Octet, std::string>
      value_;
};

ORBostream& operator<<(ORBostream& out, const CORBA_Any& any);
ORBistream& operator>>(ORBistream& in, CORBA_Any& any);
