#include "gatstubs/types.h"

#include <string>

#include "gatstubs/text_output.h"

namespace {
constexpr CORBA_ULong tristate_values = 3;
}

ORBostream& operator<<(ORBostream& out, CapeTriState value) { return out << static_cast<CORBA_ULong>(value); }

ORBistream& operator>>(ORBistream& in, CapeTriState& value) {
  CORBA_ULong ordinal = 0;
  in >> ordinal;
  if (ordinal >= tristate_values) {
    throw CORBA_BAD_PARAM("CapeTriState " + std::to_string(ordinal) + " is not 0, 1 or 2");
  }
  value = static_cast<CapeTriState>(ordinal);
  return in;
}

ORBostream& operator<<(ORBostream& out, const CapeReportLine& line) {
  return out << line.number << line.state << line.text.in();
}

ORBistream& operator>>(ORBistream& in, CapeReportLine& line) { return in >> line.number >> line.state >> line.text; }

std::ostream& operator<<(std::ostream& text, const CapeReportLine& line) { return gat::print_as_text(text, line); }

// The six values travel one by one, never as an array.
ORBostream& operator<<(ORBostream& out, const CapeParameterInfo& info) {
  return out << info.name.in() << info.description.in() << info.value1 << info.value2 << info.value3 << info.value4
             << info.value5 << info.value6;
}

ORBistream& operator>>(ORBistream& in, CapeParameterInfo& info) {
  return in >> info.name >> info.description >> info.value1 >> info.value2 >> info.value3 >> info.value4 >>
         info.value5 >> info.value6;
}

std::ostream& operator<<(std::ostream& text, const CapeParameterInfo& info) { return gat::print_as_text(text, info); }
