// Text rendering of contract values: a value printed on a std::ostream is written to
// an ORBostream built on that stream, exactly as it would be written into a request,
// so its printed form always follows its transfer order.
#pragma once

#include <ostream>

#include "orb/corba.h"

namespace gat {
template <class Value>
std::ostream& print_as_text(std::ostream& text, const Value& value) {
  ORBostream rendering(text);
  rendering << value;
  return text;
}
}  // namespace gat
