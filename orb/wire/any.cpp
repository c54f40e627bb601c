// CORBA any: the value alternatives, their TypeCodes and their CDR form.
//
// The alternatives of CORBA_Any::Value come in a fixed order: nothing, the twelve
// scalar types in the order of `scalar_kinds`, then the sequences of the same twelve in
// the same order. A TypeCode maps to one alternative by that order, which is how a value
// is read for a received TypeCode and checked against a TypeCode given to `set`.
#include "orb/wire/any.h"

#include <algorithm>
#include <string>
#include <utility>

#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"

namespace {
using Value = CORBA_Any::Value;

constexpr CORBA_TCKind scalar_kinds[] = {CORBA_tk_short,    CORBA_tk_ushort,    CORBA_tk_long,  CORBA_tk_ulong,
                                         CORBA_tk_longlong, CORBA_tk_ulonglong, CORBA_tk_float, CORBA_tk_double,
                                         CORBA_tk_boolean,  CORBA_tk_char,      CORBA_tk_octet, CORBA_tk_string};
constexpr std::size_t scalar_count = sizeof scalar_kinds / sizeof scalar_kinds[0];
constexpr std::size_t first_scalar = 1;
constexpr std::size_t first_sequence = first_scalar + scalar_count;
static_assert(std::variant_size_v<Value> == first_sequence + scalar_count, "Value: nothing, scalars, sequences");

// Position of a scalar kind in scalar_kinds, or scalar_count.
std::size_t scalar_position(CORBA_TCKind kind) {
  return static_cast<std::size_t>(std::find(std::begin(scalar_kinds), std::end(scalar_kinds), kind) -
                                  std::begin(scalar_kinds));
}

// The Value alternative a TypeCode's values take; the TypeCode is one of the supported ones.
std::size_t alternative_of(const CORBA_TypeCode& type) {
  const CORBA_TypeCode& plain = type.unaliased();
  if (plain.kind() == CORBA_tk_null || plain.kind() == CORBA_tk_void) return 0;
  if (plain.kind() == CORBA_tk_sequence) return first_sequence + scalar_position(plain.content_type().unaliased().kind());
  return first_scalar + scalar_position(plain.kind());
}

CORBA_TypeCode plain_type_of(std::size_t alternative) {
  if (alternative == 0) return CORBA_TypeCode();
  const auto scalar_type = [](CORBA_TCKind kind) {
    return kind == CORBA_tk_string ? CORBA_TypeCode::string() : CORBA_TypeCode(kind);
  };
  if (alternative < first_sequence) return scalar_type(scalar_kinds[alternative - first_scalar]);
  return CORBA_TypeCode::sequence(scalar_type(scalar_kinds[alternative - first_sequence]));
}

// How many characters or elements a value has against its TypeCode's bound.
std::size_t length_of(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::size_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v.size();
        } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::monostate> &&
                             !std::is_same_v<T, CORBA_Any::Boolean> && !std::is_same_v<T, CORBA_Any::Octet>) {
          return v.size();  // a sequence
        } else {
          return 0;
        }
      },
      value);
}

// The bound of the string or sequence `type` is, 0 when unbounded or neither.
CORBA_ULong bound_of(const CORBA_TypeCode& type) { return type.unaliased().length(); }

std::string where(std::size_t offset) { return "any at offset " + std::to_string(offset); }

// --- writing values ---

template <class T>
void write_value(ORBostream& out, const T& v) {
  out << v;
}
void write_value(ORBostream&, const std::monostate&) {}
void write_value(ORBostream& out, const CORBA_Any::Boolean& v) { out << v.value; }
void write_value(ORBostream& out, const CORBA_Any::Octet& v) { out << v.value; }

template <class T>
void write_value(ORBostream& out, const std::vector<T>& seq) {
  const auto count = static_cast<CORBA_ULong>(seq.size());
  out << count;
  if constexpr (std::is_same_v<T, CORBA_Short> || std::is_same_v<T, CORBA_Long> || std::is_same_v<T, CORBA_ULong> ||
                std::is_same_v<T, CORBA_LongLong> || std::is_same_v<T, CORBA_Float> ||
                std::is_same_v<T, CORBA_Double>) {
    out.write_array(seq.data(), count);
  } else if constexpr (std::is_same_v<T, CORBA_Any::Boolean> || std::is_same_v<T, CORBA_Any::Octet>) {
    static_assert(sizeof(T) == 1, "one byte per element");
    out.write_octets(reinterpret_cast<const CORBA_Octet*>(seq.data()), count);
  } else {
    for (const T& element : seq) write_value(out, element);
  }
}

// --- reading values ---

template <class T>
T read_scalar(ORBistream& in) {
  if constexpr (std::is_same_v<T, CORBA_Any::Boolean>) {
    CORBA_Boolean v = 0;
    in >> v;
    return {v};
  } else if constexpr (std::is_same_v<T, CORBA_Any::Octet>) {
    return {in.read_octet()};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return in.read_string();
  } else {
    T v{};
    in >> v;
    return v;
  }
}

template <class T>
std::vector<T> read_sequence(ORBistream& in, std::size_t offset) {
  CORBA_ULong count = 0;
  in >> count;
  // A string takes at least its length and its NUL.
  const std::size_t least_size = std::is_same_v<T, std::string> ? 5 : sizeof(T);
  if (!in.check_length(count, least_size)) {
    throw CORBA_MARSHAL(where(offset) + ": sequence of " + std::to_string(count) + " elements does not fit in the " +
                        std::to_string(in.remaining()) + " bytes that remain");
  }
  std::vector<T> seq(count);
  if constexpr (std::is_same_v<T, CORBA_Short> || std::is_same_v<T, CORBA_Long> || std::is_same_v<T, CORBA_ULong> ||
                std::is_same_v<T, CORBA_LongLong> || std::is_same_v<T, CORBA_Float> ||
                std::is_same_v<T, CORBA_Double>) {
    in.read_array(seq.data(), count);
  } else if constexpr (std::is_same_v<T, CORBA_Any::Boolean>) {
    in.read_booleans(reinterpret_cast<CORBA_Boolean*>(seq.data()), count);
  } else if constexpr (std::is_same_v<T, CORBA_Any::Octet>) {
    in.read_octets(reinterpret_cast<CORBA_Octet*>(seq.data()), count);
  } else {
    for (T& element : seq) element = read_scalar<T>(in);
  }
  return seq;
}

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

// The value of alternative `index`, read from `in`.
template <std::size_t I = 0>
Value read_value(ORBistream& in, std::size_t index, std::size_t offset) {
  if constexpr (I < std::variant_size_v<Value>) {
    if (index != I) return read_value<I + 1>(in, index, offset);
    using T = std::variant_alternative_t<I, Value>;
    if constexpr (std::is_same_v<T, std::monostate>) {
      return Value();
    } else if constexpr (is_vector<T>::value) {
      return Value(std::in_place_index<I>, read_sequence<typename T::value_type>(in, offset));
    } else {
      return Value(std::in_place_index<I>, read_scalar<T>(in));
    }
  } else {
    throw CORBA_INTERNAL(where(offset) + ": no value alternative " + std::to_string(index));
  }
}
}  // namespace

void CORBA_Any::set(Value value) {
  type_ = plain_type_of(value.index());
  value_ = std::move(value);
}

void CORBA_Any::set(const CORBA_TypeCode& type, Value value) {
  const CORBA_TCKind kind = type.unaliased().kind();
  const bool described = kind == CORBA_tk_null || kind == CORBA_tk_void || kind == CORBA_tk_sequence ||
                         scalar_position(kind) < scalar_count;
  if (!described || alternative_of(type) != value.index()) {
    throw CORBA_BAD_TYPECODE("any: TypeCode " + type.describe() + " does not describe a value of type " +
                             plain_type_of(value.index()).describe());
  }
  const CORBA_ULong bound = bound_of(type);
  if (bound != 0 && length_of(value) > bound) {
    throw CORBA_BAD_PARAM("any: a value of length " + std::to_string(length_of(value)) + " exceeds the bound of " +
                          type.describe());
  }
  type_ = type;
  value_ = std::move(value);
}

void CORBA_Any::operator<<=(const char* v) { set(std::string(v == nullptr ? "" : v)); }

bool CORBA_Any::operator>>=(to_boolean v) const {
  if (const Boolean* held = get<Boolean>()) {
    v.value = held->value;
    return true;
  }
  return false;
}

bool CORBA_Any::operator>>=(to_octet v) const {
  if (const Octet* held = get<Octet>()) {
    v.value = held->value;
    return true;
  }
  return false;
}

bool CORBA_Any::operator>>=(const char*& v) const {
  if (const std::string* held = get<std::string>()) {
    v = held->c_str();
    return true;
  }
  return false;
}

ORBostream& operator<<(ORBostream& out, const CORBA_Any& any) {
  out << any.type();
  std::visit([&out](const auto& v) { write_value(out, v); }, any.value());
  return out;
}

ORBistream& operator>>(ORBistream& in, CORBA_Any& any) {
  const std::size_t offset = in.position();
  const CORBA_TypeCode type = CORBA_TypeCode::read(in);
  Value value = read_value(in, alternative_of(type), offset);
  const CORBA_ULong bound = bound_of(type);
  if (bound != 0 && length_of(value) > bound) {
    throw CORBA_MARSHAL(where(offset) + ": a value of length " + std::to_string(length_of(value)) + " exceeds the bound of " +
                        type.describe());
  }
  CORBA_Any read;
  read.set(type, std::move(value));
  any = std::move(read);
  return in;
}
