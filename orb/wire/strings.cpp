// ORB string memory. Every string that crosses the mapping comes from string_alloc so
// that any holder may free any string with string_free.
#include "orb/wire/strings.h"

#include <cstring>

namespace CORBA {
char* string_alloc(CORBA_ULong length) {
  char* s = new char[static_cast<std::size_t>(length) + 1];
  s[0] = '\0';
  return s;
}

void string_free(char* s) { delete[] s; }

char* string_dup(const char* s) {
  if (s == nullptr) {
    return nullptr;
  }
  const std::size_t length = std::strlen(s);
  char* copy = string_alloc(static_cast<CORBA_ULong>(length));
  std::memcpy(copy, s, length + 1);
  return copy;
}
}  // namespace CORBA

CORBA_String_var& CORBA_String_var::operator=(char* adopted) {
  if (adopted != s_) {
    CORBA::string_free(s_);
    s_ = adopted;
  }
  return *this;
}

CORBA_String_var& CORBA_String_var::operator=(const char* copied) {
  // Copy first: `copied` may point into the string being replaced.
  char* copy = CORBA::string_dup(copied);
  CORBA::string_free(s_);
  s_ = copy;
  return *this;
}

CORBA_String_var& CORBA_String_var::operator=(const CORBA_String_var& other) {
  if (&other != this) {
    *this = static_cast<const char*>(other.s_);
  }
  return *this;
}

CORBA_String_var& CORBA_String_var::operator=(CORBA_String_var&& other) noexcept {
  if (&other != this) {
    CORBA::string_free(s_);
    s_ = other._retn();
  }
  return *this;
}

char*& CORBA_String_var::out() {
  CORBA::string_free(s_);
  s_ = nullptr;
  return s_;
}

char* CORBA_String_var::_retn() {
  char* s = s_;
  s_ = nullptr;
  return s;
}
