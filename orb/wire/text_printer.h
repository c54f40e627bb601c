// The printed form of CDR values, for ORBostream and ORBistream built on a text stream.
//
// TextPrinter writes values on one line separated by one space: integers in decimal,
// floating point in the shortest form that reads back exactly, octets and booleans as
// numbers, chars as themselves; an empty string prints as nothing, so it adds no stray
// separator. end_line ends the line and flushes.
//
// TextScanner reads the same values back as whitespace-separated tokens; a token that
// is not a value of the type asked for raises CORBA_MARSHAL naming it.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "orb/wire/types.h"

namespace orb {
class TextPrinter {
 public:
  explicit TextPrinter(std::ostream& out) : out_(out) {}

  void print(CORBA_Short v);
  void print(CORBA_UShort v);
  void print(CORBA_Long v);
  void print(CORBA_ULong v);
  void print(CORBA_LongLong v);
  void print(CORBA_ULongLong v);
  void print(CORBA_Float v);
  void print(CORBA_Double v);
  void print(CORBA_Char v);
  void print(CORBA_Octet v);
  void print(std::string_view text);
  void end_line();

 private:
  template <class T>
  void print_number(T v);
  void separate();

  std::ostream& out_;
  bool line_started_ = false;
};

class TextScanner {
 public:
  explicit TextScanner(std::istream& in) : in_(in) {}

  // The next token; CORBA_MARSHAL at the end of the input.
  std::string token();
  void scan(CORBA_Short& v);
  void scan(CORBA_UShort& v);
  void scan(CORBA_Long& v);
  void scan(CORBA_ULong& v);
  void scan(CORBA_LongLong& v);
  void scan(CORBA_ULongLong& v);
  void scan(CORBA_Float& v);
  void scan(CORBA_Double& v);
  void scan(CORBA_Char& v);
  void scan(CORBA_Octet& v);

 private:
  template <class T>
  void scan_number(T& v, const char* idl_name);

  std::istream& in_;
};
}  // namespace orb
