// TypeCodes: construction, comparison, description and CDR form.
#include "orb/wire/typecode.h"

#include <string>

#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"

namespace {
constexpr CORBA_ULong indirection_marker = 0xFFFFFFFFu;

bool is_basic(CORBA_ULong kind) {
  switch (kind) {
    case CORBA_tk_null:
    case CORBA_tk_void:
    case CORBA_tk_short:
    case CORBA_tk_long:
    case CORBA_tk_ushort:
    case CORBA_tk_ulong:
    case CORBA_tk_float:
    case CORBA_tk_double:
    case CORBA_tk_boolean:
    case CORBA_tk_char:
    case CORBA_tk_octet:
    case CORBA_tk_longlong:
    case CORBA_tk_ulonglong:
      return true;
    default:
      return false;
  }
}

// Elements of a sequence: a basic kind that carries a value, or a string.
bool is_sequence_element(const CORBA_TypeCode& type) {
  const CORBA_TCKind kind = type.unaliased().kind();
  return kind == CORBA_tk_string || (is_basic(kind) && kind != CORBA_tk_null && kind != CORBA_tk_void);
}

std::string at(std::size_t offset) { return " at offset " + std::to_string(offset); }

void write_byte_order(ORBostream& encapsulation) {
  encapsulation << CORBA_Octet{encapsulation.little_endian() ? CORBA_Octet{1} : CORBA_Octet{0}};
}

const CORBA_TypeCode& null_type() {
  static const CORBA_TypeCode null;
  return null;
}
}  // namespace

const char* to_string(CORBA_TCKind kind) {
  static const char* const names[] = {
      "tk_null",      "tk_void",       "tk_short",      "tk_long",     "tk_ushort",    "tk_ulong",
      "tk_float",     "tk_double",     "tk_boolean",    "tk_char",     "tk_octet",     "tk_any",
      "tk_TypeCode",  "tk_Principal",  "tk_objref",     "tk_struct",   "tk_union",     "tk_enum",
      "tk_string",    "tk_sequence",   "tk_array",      "tk_alias",    "tk_except",    "tk_longlong",
      "tk_ulonglong", "tk_longdouble", "tk_wchar",      "tk_wstring",  "tk_fixed",     "tk_value",
      "tk_value_box", "tk_native",     "tk_abstract_interface", "tk_local_interface"};
  return kind < sizeof names / sizeof names[0] ? names[kind] : "an unknown kind";
}

CORBA_TypeCode::CORBA_TypeCode(CORBA_TCKind basic) : kind_(basic) {
  if (!is_basic(basic)) {
    throw CORBA_BAD_PARAM(std::string("TypeCode: ") + to_string(basic) + " is not a kind without parameters");
  }
}

CORBA_TypeCode CORBA_TypeCode::string(CORBA_ULong bound) {
  CORBA_TypeCode type;
  type.kind_ = CORBA_tk_string;
  type.length_ = bound;
  return type;
}

CORBA_TypeCode CORBA_TypeCode::sequence(const CORBA_TypeCode& element, CORBA_ULong bound) {
  if (!is_sequence_element(element)) {
    throw CORBA_BAD_TYPECODE("TypeCode: a sequence of " + element.describe() + " is not supported");
  }
  CORBA_TypeCode type;
  type.kind_ = CORBA_tk_sequence;
  type.length_ = bound;
  type.content_ = std::make_shared<const CORBA_TypeCode>(element);
  return type;
}

CORBA_TypeCode CORBA_TypeCode::alias(std::string repository_id, std::string name, const CORBA_TypeCode& original) {
  CORBA_TypeCode type;
  type.kind_ = CORBA_tk_alias;
  type.id_ = std::move(repository_id);
  type.name_ = std::move(name);
  type.content_ = std::make_shared<const CORBA_TypeCode>(original);
  return type;
}

const CORBA_TypeCode& CORBA_TypeCode::content_type() const { return content_ ? *content_ : null_type(); }

const CORBA_TypeCode& CORBA_TypeCode::unaliased() const {
  const CORBA_TypeCode* type = this;
  while (type->kind_ == CORBA_tk_alias) type = type->content_.get();
  return *type;
}

bool CORBA_TypeCode::operator==(const CORBA_TypeCode& other) const {
  return kind_ == other.kind_ && length_ == other.length_ && id_ == other.id_ && name_ == other.name_ &&
         (content_ == nullptr) == (other.content_ == nullptr) && (content_ == nullptr || *content_ == *other.content_);
}

std::string CORBA_TypeCode::describe() const {
  const std::string bound = length_ == 0 ? "" : ", " + std::to_string(length_);
  switch (kind_) {
    case CORBA_tk_string:
      return length_ == 0 ? "string" : "string<" + std::to_string(length_) + ">";
    case CORBA_tk_sequence:
      return "sequence<" + content_type().describe() + bound + ">";
    case CORBA_tk_alias:
      return (id_.empty() ? name_ : id_) + " (" + content_type().describe() + ")";
    default:
      return std::string(to_string(kind_)).substr(3);  // "long" from "tk_long"
  }
}

ORBostream& operator<<(ORBostream& out, const CORBA_TypeCode& type) {
  out << static_cast<CORBA_ULong>(type.kind());
  switch (type.kind()) {
    case CORBA_tk_string:
      out << type.length();
      break;
    case CORBA_tk_sequence: {
      ORBostream encapsulation(out.little_endian());
      write_byte_order(encapsulation);
      encapsulation << type.content_type() << type.length();
      out.write_encapsulation(encapsulation);
      break;
    }
    case CORBA_tk_alias: {
      ORBostream encapsulation(out.little_endian());
      write_byte_order(encapsulation);
      encapsulation << type.id() << type.name() << type.content_type();
      out.write_encapsulation(encapsulation);
      break;
    }
    default:
      break;
  }
  return out;
}

CORBA_TypeCode CORBA_TypeCode::read(ORBistream& in) { return read(in, Limits()); }

CORBA_TypeCode CORBA_TypeCode::read(ORBistream& in, const Limits& limits) { return read_nested(in, limits, 0); }

CORBA_TypeCode CORBA_TypeCode::read_nested(ORBistream& in, const Limits& limits, int depth) {
  const std::size_t offset = in.position();
  CORBA_ULong kind = 0;
  in >> kind;
  if (kind == indirection_marker) {
    throw CORBA_BAD_TYPECODE("TypeCode" + at(offset) +
                             " is an indirection, which only recursive types need; they are not supported");
  }
  if (is_basic(kind)) {
    return CORBA_TypeCode(static_cast<CORBA_TCKind>(kind));
  }
  if (kind != CORBA_tk_string && kind != CORBA_tk_sequence && kind != CORBA_tk_alias) {
    throw CORBA_BAD_TYPECODE("TypeCode" + at(offset) + " has kind " + to_string(static_cast<CORBA_TCKind>(kind)) +
                             " (" + std::to_string(kind) + "), which is not supported");
  }
  if (kind == CORBA_tk_string) {
    CORBA_ULong bound = 0;
    in >> bound;
    return string(bound);
  }
  if (depth >= limits.max_nesting) {
    throw CORBA_IMP_LIMIT("TypeCode" + at(offset) + " is nested more than " +
                          std::to_string(limits.max_nesting) + " deep");
  }
  ORBistream encapsulation = in.read_encapsulation();
  if (kind == CORBA_tk_sequence) {
    const CORBA_TypeCode element = read_nested(encapsulation, limits, depth + 1);
    CORBA_ULong bound = 0;
    encapsulation >> bound;
    if (!is_sequence_element(element)) {
      throw CORBA_BAD_TYPECODE("TypeCode" + at(offset) + ": a sequence of " + element.describe() +
                               " is not supported");
    }
    return sequence(element, bound);
  }
  std::string id = encapsulation.read_string();
  std::string name = encapsulation.read_string();
  const CORBA_TypeCode original = read_nested(encapsulation, limits, depth + 1);
  return alias(std::move(id), std::move(name), original);
}

ORBistream& operator>>(ORBistream& in, CORBA_TypeCode& type) {
  type = CORBA_TypeCode::read(in);
  return in;
}
