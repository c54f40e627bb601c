#include "orb/wire/text_printer.h"

#include <charconv>
#include <istream>
#include <ostream>
#include <type_traits>

#include "orb/wire/exceptions.h"

namespace orb {
void TextPrinter::separate() {
  if (line_started_) {
    out_ << ' ';
  }
  line_started_ = true;
}

template <class T>
void TextPrinter::print_number(T v) {
  separate();
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out_.write(buffer, result.ptr - buffer);
}

void TextPrinter::print(CORBA_Short v) { print_number(v); }
void TextPrinter::print(CORBA_UShort v) { print_number(v); }
void TextPrinter::print(CORBA_Long v) { print_number(v); }
void TextPrinter::print(CORBA_ULong v) { print_number(v); }
void TextPrinter::print(CORBA_LongLong v) { print_number(v); }
void TextPrinter::print(CORBA_ULongLong v) { print_number(v); }
void TextPrinter::print(CORBA_Float v) { print_number(v); }
void TextPrinter::print(CORBA_Double v) { print_number(v); }
// Octets and booleans print as numbers, never as characters.
void TextPrinter::print(CORBA_Octet v) { print_number(unsigned{v}); }

void TextPrinter::print(CORBA_Char v) {
  separate();
  out_ << v;
}

void TextPrinter::print(std::string_view text) {
  if (!text.empty()) {
    separate();
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
}

void TextPrinter::end_line() {
  out_ << '\n';
  out_.flush();
  line_started_ = false;
}

std::string TextScanner::token() {
  std::string t;
  if (!(in_ >> t)) {
    throw CORBA_MARSHAL("text stream: a token expected, end of input found");
  }
  return t;
}

template <class T>
void TextScanner::scan_number(T& v, const char* idl_name) {
  const std::string t = token();
  using Parsed = std::conditional_t<std::is_same_v<T, CORBA_Octet>, unsigned, T>;
  Parsed value{};
  const char* end = t.data() + t.size();
  const auto result = std::from_chars(t.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end ||
      (std::is_same_v<T, CORBA_Octet> && value > static_cast<Parsed>(0xFF))) {
    throw CORBA_MARSHAL("text stream: \"" + t + "\" is not a valid " + idl_name);
  }
  v = static_cast<T>(value);
}

void TextScanner::scan(CORBA_Short& v) { scan_number(v, "short"); }
void TextScanner::scan(CORBA_UShort& v) { scan_number(v, "unsigned short"); }
void TextScanner::scan(CORBA_Long& v) { scan_number(v, "long"); }
void TextScanner::scan(CORBA_ULong& v) { scan_number(v, "unsigned long"); }
void TextScanner::scan(CORBA_LongLong& v) { scan_number(v, "long long"); }
void TextScanner::scan(CORBA_ULongLong& v) { scan_number(v, "unsigned long long"); }
void TextScanner::scan(CORBA_Float& v) { scan_number(v, "float"); }
void TextScanner::scan(CORBA_Double& v) { scan_number(v, "double"); }
void TextScanner::scan(CORBA_Octet& v) { scan_number(v, "octet"); }

void TextScanner::scan(CORBA_Char& v) {
  const std::string t = token();
  if (t.size() != 1) {
    throw CORBA_MARSHAL("text stream: \"" + t + "\" is not a single char");
  }
  v = t[0];
}
}  // namespace orb
