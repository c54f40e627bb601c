// TypeCodes of the values an `any` carries, and their CDR form (CORBA 3, 9.3.5).
//
// A TypeCode is its kind (an unsigned long), then its parameters: none for the basic
// kinds; the bound for tk_string; for tk_sequence an encapsulation of the element
// TypeCode and the bound; for tk_alias an encapsulation of the repository id, the name
// and the aliased TypeCode. An encapsulation starts with its own byte-order octet, so
// nested TypeCodes may come in either byte order, whatever the outer stream's.
//
// Supported: the basic kinds from tk_null to tk_octet (without tk_any, tk_TypeCode and
// tk_Principal) and tk_longlong, tk_ulonglong; tk_string; tk_sequence of any of those
// or of strings; tk_alias of any supported TypeCode. Everything else (structs, unions,
// enums, object references, wide characters, fixed, values, and the indirections that
// only recursive types need) is refused with CORBA_BAD_TYPECODE naming the kind and the
// offset: a value of an unknown type cannot be skipped safely, so it is never misread.
// Nesting is bounded (Limits::max_nesting) so that hostile input cannot recurse deeply.
#pragma once

#include <memory>
#include <string>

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
  CORBA_tk_sequence = 19,
  CORBA_tk_array = 20,
  CORBA_tk_alias = 21,
  CORBA_tk_except = 22,
  CORBA_tk_longlong = 23,
  CORBA_tk_ulonglong = 24,
  CORBA_tk_longdouble = 25,
  CORBA_tk_wchar = 26,
  CORBA_tk_wstring = 27,
  CORBA_tk_fixed = 28,
  CORBA_tk_value = 29,
  CORBA_tk_value_box = 30,
  CORBA_tk_native = 31,
  CORBA_tk_abstract_interface = 32,
  CORBA_tk_local_interface = 33,
};

// "tk_long"; "an unknown kind" beyond the standard ones.
const char* to_string(CORBA_TCKind kind);

// An immutable TypeCode value; copies share their nested TypeCodes.
class CORBA_TypeCode {
 public:
  // Bounds of decoding.
  struct Limits {
    int max_nesting = 8;  // aliases and sequences inside one another
  };

  CORBA_TypeCode() = default;  // tk_null
  // A kind without parameters; CORBA_BAD_PARAM for any other.
  explicit CORBA_TypeCode(CORBA_TCKind basic);
  static CORBA_TypeCode string(CORBA_ULong bound = 0);
  // CORBA_BAD_TYPECODE when the element type is not supported in a sequence.
  static CORBA_TypeCode sequence(const CORBA_TypeCode& element, CORBA_ULong bound = 0);
  static CORBA_TypeCode alias(std::string repository_id, std::string name, const CORBA_TypeCode& original);

  CORBA_TCKind kind() const { return kind_; }
  // The bound of a string or sequence, 0 for unbounded.
  CORBA_ULong length() const { return length_; }
  // The element type of a sequence, the original type of an alias; tk_null otherwise.
  const CORBA_TypeCode& content_type() const;
  const std::string& id() const { return id_; }
  const std::string& name() const { return name_; }
  // This type with every alias around it taken off.
  const CORBA_TypeCode& unaliased() const;

  // Same kind, parameters and nested types (repository ids and names included).
  bool operator==(const CORBA_TypeCode& other) const;
  bool operator!=(const CORBA_TypeCode& other) const { return !(*this == other); }

  // "long", "string<10>", "sequence<octet>", "IDL:omg.org/CORBA/LongSeq:1.0 (sequence<long>)".
  std::string describe() const;

  // Reads a TypeCode within `limits` (the defaults when none are given).
  static CORBA_TypeCode read(ORBistream& in);
  static CORBA_TypeCode read(ORBistream& in, const Limits& limits);

 private:
  static CORBA_TypeCode read_nested(ORBistream& in, const Limits& limits, int depth);

  CORBA_TCKind kind_ = CORBA_tk_null;
  CORBA_ULong length_ = 0;
  std::shared_ptr<const CORBA_TypeCode> content_;
  std::string id_;
  std::string name_;
};

ORBostream& operator<<(ORBostream& out, const CORBA_TypeCode& type);
ORBistream& operator>>(ORBistream& in, CORBA_TypeCode& type);
