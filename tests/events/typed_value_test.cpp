// The typed text form of event values, for what only a peer can send: aliased and
// bounded TypeCodes print as the plain kind, and a boolean octet other than 0 or 1
// prints as the number it is.
#include <gtest/gtest.h>

#include "eventclient/typed_value.h"

namespace {
TEST(TypedValue, AliasesAndBoundsPrintAsThePlainKind) {
  CORBA_Any counts;
  counts.set(CORBA_TypeCode::alias("IDL:omg.org/CORBA/ULongSeq:1.0", "ULongSeq",
                                   CORBA_TypeCode::sequence(CORBA_TypeCode(CORBA_tk_ulong), 4)),
             CORBA_Any::Seq<CORBA_ULong>{1, 2});
  EXPECT_EQ(eventtext::format_typed_value(counts), "L[2]:1,2");
  CORBA_Any bounded;
  bounded.set(CORBA_TypeCode::string(8), std::string("a,b"));
  EXPECT_EQ(eventtext::format_typed_value(bounded), "s:a,b");
  // Read back, they are plain values of the same kind.
  EXPECT_EQ(eventtext::parse_typed_value("L[2]:1,2").value(), counts.value());
}

TEST(TypedValue, ABooleanOctetOtherThanZeroOrOnePrintsAsItsNumber) {
  CORBA_Any odd;
  odd.set(CORBA_Any::Boolean{2});
  EXPECT_EQ(eventtext::format_typed_value(odd), "b:2");
  EXPECT_THROW(eventtext::parse_typed_value("b:2"), eventtext::BadValue);
}
}  // namespace
