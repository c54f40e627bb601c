// Event values as text: a kind prefix, a colon, the value. `eventclient` reads them
// from its command line and prints every event it pulls in the same form, so what it
// prints it can push again unchanged.
//
//   n:          no value (an empty any, tk_null)
//   s:TEXT      string             c:X      char (one character)
//   b:0  b:1    boolean            o:N      octet, 0 to 255
//   h:N  H:N    short, unsigned short
//   l:N  L:N    long, unsigned long
//   q:N  Q:N    long long, unsigned long long
//   f:X  d:X    float, double: decimal, "inf", "-inf", "nan"; printed in the shortest
//               form that reads back as the same value
//   K[]:A,B,C   a sequence of kind K (any of the above but n), elements separated by
//               commas; "K[]:" is the empty sequence
//   K[N]:...    the same with the element count stated, as it is printed; a count that
//               does not match the elements is an error
//
// Integers are decimal. In strings and chars a backslash escapes: \\ \, \n \t \r and
// \xHH (any byte); printed strings escape backslashes, control characters (C0, DEL and
// C1, as the text layer does) and, inside sequences, commas. Aliases and bounds of a
// received TypeCode are not printed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "orb/wire/any.h"
#include "safetext/safe_text.h"

namespace eventtext {
// A value that does not parse; the message names the text and what is wrong.
class BadValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

CORBA_Any parse_typed_value(std::string_view text);
// The value as text, one line. Each string is cut after `limit` bytes and a sequence's
// elements once they pass `limit` bytes, followed by "... (N bytes)" or "... (N
// elements)"; what is cut does not read back as the same value.
std::string format_typed_value(const CORBA_Any& value, std::size_t limit = safetext::unbounded);
}  // namespace eventtext
