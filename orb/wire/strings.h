// ORB string memory: strings handed across the mapping are allocated and freed here,
// never with new/delete or malloc/free directly.
#pragma once

#include "orb/wire/types.h"

namespace CORBA {
// Room for `length` characters plus the terminating NUL; the first byte is NUL.
char* string_alloc(CORBA_ULong length);
// Frees a string from string_alloc or string_dup; null is ignored.
void string_free(char* s);
// A new copy of `s`; null gives null.
char* string_dup(const char* s);
}  // namespace CORBA

// Owns one ORB string. Copying duplicates; assigning a `char*` adopts it, assigning a
// `const char*` copies it.
class CORBA_String_var {
 public:
  CORBA_String_var() = default;
  CORBA_String_var(char* adopted) : s_(adopted) {}
  CORBA_String_var(const char* copied) : s_(CORBA::string_dup(copied)) {}
  CORBA_String_var(const CORBA_String_var& other) : s_(CORBA::string_dup(other.s_)) {}
  CORBA_String_var(CORBA_String_var&& other) noexcept : s_(other._retn()) {}
  ~CORBA_String_var() { CORBA::string_free(s_); }

  CORBA_String_var& operator=(char* adopted);
  CORBA_String_var& operator=(const char* copied);
  CORBA_String_var& operator=(const CORBA_String_var& other);
  CORBA_String_var& operator=(CORBA_String_var&& other) noexcept;

  operator const char*() const { return s_; }
  const char* in() const { return s_; }
  // For reading a string into the holder: frees the old string, yields the slot.
  char*& out();
  // Gives up ownership.
  char* _retn();

 private:
  char* s_ = nullptr;
};
