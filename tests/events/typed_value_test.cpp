// The typed text form of event values, for what only a peer can send: aliased and
// bounded TypeCodes print as the plain kind, a boolean octet other than 0 or 1 prints
// as the number it is, and strings with control bytes or of a megabyte print as one
// bounded line that reads back.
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
CORBA_Any string_value(const std::string& text) {
  CORBA_Any value;
  value <<= text.c_str();
  return value;
}

struct PrintedString {
  std::string name;
  std::string value;
  std::size_t limit;
  std::string printed;
};
void PrintTo(const PrintedString& c, std::ostream* os) { *os << c.name; }

class PrintedStringValue : public ::testing::TestWithParam<PrintedString> {};

TEST_P(PrintedStringValue, IsOneBoundedLineThatReadsBackWhenNotCut) {
  const PrintedString& c = GetParam();
  const CORBA_Any value = string_value(c.value);
  EXPECT_EQ(eventtext::format_typed_value(value, c.limit), c.printed);
  if (c.value.size() <= c.limit) {
    EXPECT_EQ(eventtext::parse_typed_value(c.printed).value(), value.value());
  }
}

const std::string megabyte(1 << 20, 'm');

INSTANTIATE_TEST_SUITE_P(
    Hostile, PrintedStringValue,
    ::testing::Values(PrintedString{"Newline", "a\nforged", 4096, "s:a\\nforged"},
                      PrintedString{"EscapeSequence", "\x1b]0;title\x07", 4096, "s:\\x1b]0;title\\x07"},
                      PrintedString{"C1AsUtf8", "a\xc2\x9b" "b", 4096, "s:a\\xc2\\x9bb"},
                      PrintedString{"StrayC1Byte", "a\x85", 4096, "s:a\\x85"},
                      PrintedString{"Backslash", "a\\x41", 4096, "s:a\\\\x41"},
                      PrintedString{"MegabyteCut", megabyte, 4096, "s:" + std::string(4096, 'm') + "... (1048576 bytes)"},
                      PrintedString{"MegabyteWhole", megabyte, safetext::unbounded, "s:" + megabyte}),
    [](const ::testing::TestParamInfo<PrintedString>& info) { return info.param.name; });

TEST(TypedValue, ALongSequenceStopsSoonAfterTheLimitAndSaysHowLong) {
  CORBA_Any many;
  many.set(CORBA_Any::Seq<CORBA_Long>(100000, 7));
  const std::string printed = eventtext::format_typed_value(many, 64);
  EXPECT_EQ(printed.rfind("l[100000]:7,7,", 0), 0u) << printed;
  EXPECT_LT(printed.size(), 120u) << printed;
  EXPECT_NE(printed.find("... (100000 elements)"), std::string::npos) << printed;
}

// Found by fuzz_event_value: an unknown escape of a control byte put the byte itself
// into the refusal.
TEST(TypedValue, UnknownEscapeOfAControlByteIsEchoedEscaped) {
  try {
    eventtext::parse_typed_value("s:\\\x01");
    FAIL() << "accepted";
  } catch (const eventtext::BadValue& e) {
    EXPECT_STREQ(e.what(), "value 's:\\\\\\x01': unknown escape \\\\x01");
  }
}
}  // namespace
