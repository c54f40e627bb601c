// CORBA any of the basic types, and its CDR form.
//
// A received any is read completely before it replaces the old value, so a refused
// or truncated any leaves the target as it was. tk_void carries no value and is read
// as an empty any, like tk_null.
#include "orb/wire/any.h"

#include <string>

#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"

namespace {
const char* kind_name(CORBA_ULong kind) {
  static const char* const names[] = {"tk_null",   "tk_void",      "tk_short",     "tk_long",   "tk_ushort",
                                      "tk_ulong",  "tk_float",     "tk_double",    "tk_boolean", "tk_char",
                                      "tk_octet",  "tk_any",       "tk_TypeCode",  "tk_Principal", "tk_objref",
                                      "tk_struct", "tk_union",     "tk_enum",      "tk_string", "tk_sequence",
                                      "tk_array",  "tk_alias",     "tk_except",    "tk_longlong", "tk_ulonglong",
                                      "tk_longdouble", "tk_wchar", "tk_wstring",   "tk_fixed",  "tk_value",
                                      "tk_value_box", "tk_native", "tk_abstract_interface", "tk_local_interface"};
  return kind < sizeof names / sizeof names[0] ? names[kind] : "an unknown kind";
}
}  // namespace

CORBA_TCKind CORBA_Any::kind() const {
  // Index order of value_: null, long, ulong, double, float, boolean, octet, string.
  static constexpr CORBA_TCKind kinds[] = {CORBA_tk_null,   CORBA_tk_long,    CORBA_tk_ulong, CORBA_tk_double,
                                           CORBA_tk_float,  CORBA_tk_boolean, CORBA_tk_octet, CORBA_tk_string};
  return kinds[value_.index()];
}

void CORBA_Any::operator<<=(CORBA_Long v) { value_ = v; }
void CORBA_Any::operator<<=(CORBA_ULong v) { value_ = v; }
void CORBA_Any::operator<<=(CORBA_Double v) { value_ = v; }
void CORBA_Any::operator<<=(CORBA_Float v) { value_ = v; }
void CORBA_Any::operator<<=(from_boolean v) { value_ = Boolean{v.value}; }
void CORBA_Any::operator<<=(from_octet v) { value_ = Octet{v.value}; }
void CORBA_Any::operator<<=(const char* v) { value_ = std::string(v == nullptr ? "" : v); }

namespace {
template <class T, class Variant>
bool extract(const Variant& value, T& out) {
  if (const T* held = std::get_if<T>(&value)) {
    out = *held;
    return true;
  }
  return false;
}
}  // namespace

bool CORBA_Any::operator>>=(CORBA_Long& v) const { return extract(value_, v); }
bool CORBA_Any::operator>>=(CORBA_ULong& v) const { return extract(value_, v); }
bool CORBA_Any::operator>>=(CORBA_Double& v) const { return extract(value_, v); }
bool CORBA_Any::operator>>=(CORBA_Float& v) const { return extract(value_, v); }

bool CORBA_Any::operator>>=(to_boolean v) const {
  if (const Boolean* held = std::get_if<Boolean>(&value_)) {
    v.value = held->value;
    return true;
  }
  return false;
}

bool CORBA_Any::operator>>=(to_octet v) const {
  if (const Octet* held = std::get_if<Octet>(&value_)) {
    v.value = held->value;
    return true;
  }
  return false;
}

bool CORBA_Any::operator>>=(const char*& v) const {
  if (const std::string* held = std::get_if<std::string>(&value_)) {
    v = held->c_str();
    return true;
  }
  return false;
}

bool CORBA_Any::operator==(const CORBA_Any& other) const { return value_ == other.value_; }

ORBostream& operator<<(ORBostream& out, const CORBA_Any& any) {
  out << static_cast<CORBA_ULong>(any.kind());
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          // tk_null carries no value.
        } else if constexpr (std::is_same_v<T, CORBA_Any::Boolean> || std::is_same_v<T, CORBA_Any::Octet>) {
          out << v.value;
        } else if constexpr (std::is_same_v<T, std::string>) {
          out << CORBA_ULong{0};  // the TypeCode's bound: unbounded
          out << v;
        } else {
          out << v;
        }
      },
      any.value_);
  return out;
}

ORBistream& operator>>(ORBistream& in, CORBA_Any& any) {
  const std::size_t offset = in.position();
  CORBA_ULong kind = 0;
  in >> kind;
  CORBA_Any read;
  switch (kind) {
    case CORBA_tk_null:
    case CORBA_tk_void:
      break;
    case CORBA_tk_long: {
      CORBA_Long v;
      in >> v;
      read <<= v;
      break;
    }
    case CORBA_tk_ulong: {
      CORBA_ULong v;
      in >> v;
      read <<= v;
      break;
    }
    case CORBA_tk_float: {
      CORBA_Float v;
      in >> v;
      read <<= v;
      break;
    }
    case CORBA_tk_double: {
      CORBA_Double v;
      in >> v;
      read <<= v;
      break;
    }
    case CORBA_tk_boolean: {
      CORBA_Boolean v;
      in >> v;
      read <<= CORBA_Any::from_boolean{v};
      break;
    }
    case CORBA_tk_octet:
      read <<= CORBA_Any::from_octet{in.read_octet()};
      break;
    case CORBA_tk_string: {
      CORBA_ULong bound = 0;
      in >> bound;
      std::string v = in.read_string();
      if (bound != 0 && v.size() > bound) {
        throw CORBA_MARSHAL("any" + std::string(" at offset ") + std::to_string(offset) + ": string of " +
                            std::to_string(v.size()) + " characters exceeds its bound " + std::to_string(bound));
      }
      read.value_ = std::move(v);
      break;
    }
    default:
      throw CORBA_BAD_TYPECODE("any at offset " + std::to_string(offset) + " has TypeCode kind " +
                               kind_name(kind) + " (" + std::to_string(kind) + "), which is not supported");
  }
  any = std::move(read);
  return in;
}
