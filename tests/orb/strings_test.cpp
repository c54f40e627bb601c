// ORB strings and their holder: who owns what after each operation.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "orb/wire/strings.h"

namespace {
TEST(OrbStrings, AllocGivesRoomForTheNulAndStartsEmpty) {
  char* s = CORBA::string_alloc(3);
  EXPECT_STREQ(s, "");
  std::memcpy(s, "abc", 4);
  EXPECT_STREQ(s, "abc");
  CORBA::string_free(s);
  CORBA::string_free(nullptr);
}

TEST(OrbStrings, DupCopiesAndKeepsNullAsNull) {
  const char original[] = "flowsheet";
  char* copy = CORBA::string_dup(original);
  ASSERT_NE(copy, original);
  EXPECT_STREQ(copy, "flowsheet");
  CORBA::string_free(copy);
  EXPECT_EQ(CORBA::string_dup(nullptr), nullptr);
}

TEST(StringVar, AdoptsCharPointersAndCopiesConstOnes) {
  char* owned = CORBA::string_dup("adopted");
  CORBA_String_var adopting(owned);
  EXPECT_EQ(adopting.in(), owned);

  const char* literal = "copied";
  CORBA_String_var copying(literal);
  EXPECT_NE(copying.in(), literal);
  EXPECT_STREQ(copying.in(), "copied");

  copying = adopting;  // a copy, not a shared pointer
  EXPECT_STREQ(copying.in(), "adopted");
  EXPECT_NE(copying.in(), adopting.in());
}

TEST(StringVar, AssigningFromItselfOrItsOwnCharactersIsSafe) {
  CORBA_String_var s("text");
  s = s;
  EXPECT_STREQ(s.in(), "text");
  s = static_cast<const char*>(s.in() + 1);  // copied before the old string is freed
  EXPECT_STREQ(s.in(), "ext");
  s = CORBA::string_dup("new");
  EXPECT_STREQ(s.in(), "new");
}

TEST(StringVar, MoveOutAndRetnHandOverOwnership) {
  CORBA_String_var a("moved");
  CORBA_String_var b(std::move(a));
  EXPECT_EQ(a.in(), nullptr);
  EXPECT_STREQ(b.in(), "moved");

  b.out() = CORBA::string_dup("through out");
  EXPECT_STREQ(b.in(), "through out");

  char* mine = b._retn();
  EXPECT_EQ(b.in(), nullptr);
  EXPECT_STREQ(mine, "through out");
  CORBA::string_free(mine);
}
}  // namespace
