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
