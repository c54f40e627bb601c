// ORB string memory: strings handed across the mapping are allocated and freed here,
// never with new/delete or malloc/free directly.
#pragma once

#include "orb/wire/holder.h"
#include "orb/wire/types.h"

namespace CORBA {
// Room for `length` characters plus the terminating NUL; the first byte is NUL.
char* string_alloc(CORBA_ULong length);
// Frees a string from string_alloc or string_dup; null is ignored.
void string_free(char* s);
// A new copy of `s`; null gives null.
char* string_dup(const char* s);
}  // namespace CORBA

namespace orb {
struct FreeString {
  void operator()(char* s) const { CORBA::string_free(s); }
};
}  // namespace orb

// Owns one ORB string. Copying duplicates; assigning a `char*` adopts it, assigning a
// `const char*` copies it.
class CORBA_String_var : public orb::Holder<char, orb::FreeString> {
  using Base = orb::Holder<char, orb::FreeString>;

 public:
  CORBA_String_var() = default;
  CORBA_String_var(char* adopted) : Base(adopted) {}
  CORBA_String_var(const char* copied) : Base(CORBA::string_dup(copied)) {}
  CORBA_String_var(const CORBA_String_var& other) : Base(CORBA::string_dup(other.in())) {}
  CORBA_String_var(CORBA_String_var&& other) noexcept : Base(other._retn()) {}

  CORBA_String_var& operator=(char* adopted) {
    Base::operator=(adopted);
    return *this;
  }
  // The copy is made first: `copied` may point into the string being replaced.
  CORBA_String_var& operator=(const char* copied) {
    Base::operator=(CORBA::string_dup(copied));
    return *this;
  }
  CORBA_String_var& operator=(const CORBA_String_var& other) {
    if (&other != this) *this = other.in();
    return *this;
  }
  CORBA_String_var& operator=(CORBA_String_var&& other) noexcept {
    if (&other != this) Base::operator=(other._retn());
    return *this;
  }

  operator const char*() const { return Base::in(); }
  const char* in() const { return Base::in(); }
};
