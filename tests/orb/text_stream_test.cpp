// The text rendering of ORBostream (how structures, sequences and exceptions print)
// and the token reader of a text ORBistream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"

#include "tools.h"

namespace {
struct RenderCase {
  const char* name;
  std::function<void(ORBostream&)> write;
  const char* text;
};

// Rows print as their name in test output.
void PrintTo(const RenderCase& row, std::ostream* os) { *os << row.name; }

class TextRendering : public testing::TestWithParam<RenderCase> {};

TEST_P(TextRendering, PrintsValuesSeparatedByOneSpace) {
  std::ostringstream text;
  ORBostream out(text);
  ASSERT_TRUE(out.is_text());
  GetParam().write(out);
  EXPECT_EQ(text.str(), GetParam().text);
}

const CORBA_Long long_seq[] = {3, 5, 0, 7};
const CORBA_Double double_seq[] = {0.5, -2};
const CORBA_Octet octet_seq[] = {0, 255};

INSTANTIATE_TEST_SUITE_P(
    Values, TextRendering,
    testing::Values(
        RenderCase{"IntegersInDecimal",
                   [](ORBostream& o) {
                     o << CORBA_Long(-12) << CORBA_ULong(4000000000u) << CORBA_Short(-3) << CORBA_UShort(65535)
                       << CORBA_LongLong(std::numeric_limits<CORBA_LongLong>::min()) << CORBA_ULongLong(~0ULL);
                   },
                   "-12 4000000000 -3 65535 -9223372036854775808 18446744073709551615"},
        RenderCase{"OctetAndBooleanAsNumbers", [](ORBostream& o) { o << CORBA_Octet(65) << true << false; },
                   "65 1 0"},
        RenderCase{"CharAsItself", [](ORBostream& o) { o << CORBA_Char('x') << CORBA_Char('y'); }, "x y"},
        RenderCase{"FloatingPointInTheShortestExactForm",
                   [](ORBostream& o) {
                     o << CORBA_Double(0.1) << CORBA_Double(1e300) << CORBA_Double(-0.0) << CORBA_Double(2)
                       << CORBA_Float(0.1f) << CORBA_Double(1.0 / 3);
                   },
                   "0.1 1e+300 -0 2 0.1 0.3333333333333333"},
        RenderCase{"StringsAsTheirCharacters", [](ORBostream& o) { o << "EXCEPTION CapeBAD_PARAM {" << "x"; },
                   "EXCEPTION CapeBAD_PARAM { x"},
        RenderCase{"NullAndEmptyStringsPrintNothing",
                   [](ORBostream& o) { o << "a" << static_cast<const char*>(nullptr) << "" << "b"; }, "a b"},
        RenderCase{"EndlEndsTheLineAndTheNextStartsWithoutSpace",
                   [](ORBostream& o) { o << "\tminus:" << endl << CORBA_Long(7) << endl << CORBA_Long(1) << CORBA_Long(2); },
                   "\tminus:\n7\n1 2"},
        RenderCase{"EmptyValueOnItsOwnLineGivesAnEmptyLine",
                   [](ORBostream& o) { o << "\thelpFile:" << endl << "" << endl << "}" << endl; },
                   "\thelpFile:\n\n}\n"},
        RenderCase{"BulkArraysAsTheirElements",
                   [](ORBostream& o) {
                     o << CORBA_ULong(4);
                     o.write_array(long_seq, 4);
                     o << endl;
                     o.write_array(double_seq, 2);
                     o.write_octets(octet_seq, 2);
                   },
                   "4 3 5 0 7\n0.5 -2 0 255"},
        RenderCase{"AlignIsIgnored",
                   [](ORBostream& o) {
                     o << CORBA_Octet(1);
                     o.align(8);
                     o << CORBA_Double(2);
                   },
                   "1 2"}),
    [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// Counts flushes of the text stream, to show that endl flushes and nothing else does.
class CountingBuffer : public std::stringbuf {
 public:
  int syncs = 0;

 protected:
  int sync() override {
    ++syncs;
    return std::stringbuf::sync();
  }
};

TEST(TextOutput, EndlFlushesTheUnderlyingStream) {
  CountingBuffer buffer;
  std::ostream text(&buffer);
  ORBostream out(text);
  out << CORBA_Long(1) << "two";
  EXPECT_EQ(buffer.syncs, 0);
  out << endl;
  EXPECT_EQ(buffer.syncs, 1);
  EXPECT_EQ(buffer.str(), "1 two\n");
}

TEST(TextOutput, DoublesReadBackBitForBit) {
  const double values[] = {0.1,    1.0 / 3, 6.02214076e23, -1e-310, std::numeric_limits<double>::max(),
                           123456.789, 5e-324};
  for (double v : values) {
    std::ostringstream text;
    ORBostream out(text);
    out << v;
    const double back = std::strtod(text.str().c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text.str();
  }
}

TEST(TextOutput, BinaryAccessToATextStreamIsRefused) {
  std::ostringstream text;
  ORBostream out(text);
  EXPECT_THROW(out.grow(4), CORBA_BAD_INV_ORDER);
  EXPECT_THROW(out.patch_ulong(0, 1), CORBA_INTERNAL);
  ORBostream binary(true);
  binary << CORBA_Long(1);
  ORBostream text_inner(text);
  EXPECT_THROW(binary.write_encapsulation(text_inner), CORBA_BAD_PARAM);
}

TEST(TextInput, ReadsTheValuesATextStreamWrote) {
  std::ostringstream written;
  ORBostream out(written);
  out << CORBA_Long(-5) << CORBA_ULong(7) << CORBA_Double(0.1) << CORBA_Float(2.5f) << true << "word"
      << CORBA_Octet(200) << CORBA_Char('q');
  std::istringstream text(written.str());
  ORBistream in(text);
  ASSERT_TRUE(in.is_text());
  CORBA_Long l;
  CORBA_ULong ul;
  CORBA_Double d;
  CORBA_Float f;
  CORBA_Boolean b;
  CORBA_String_var s;
  CORBA_Char c;
  in >> l >> ul >> d >> f >> b >> s;
  const CORBA_Octet o = in.read_octet();
  in >> c;
  EXPECT_EQ(l, -5);
  EXPECT_EQ(ul, 7u);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(b, 1);
  EXPECT_STREQ(s.in(), "word");
  EXPECT_EQ(o, 200);
  EXPECT_EQ(c, 'q');
}

struct BadTokenCase {
  const char* name;
  const char* text;
  std::function<void(ORBistream&)> read;
  const char* detail;
};

// Rows print as their name in test output.
void PrintTo(const BadTokenCase& row, std::ostream* os) { *os << row.name; }

class TextInputRefusal : public testing::TestWithParam<BadTokenCase> {};

TEST_P(TextInputRefusal, RaisesMarshalQuotingTheToken) {
  std::istringstream text(GetParam().text);
  ORBistream in(text);
  try {
    GetParam().read(in);
    FAIL() << "accepted \"" << GetParam().text << "\"";
  } catch (const CORBA_MARSHAL& e) {
    EXPECT_NE(e.detail().find(GetParam().detail), std::string::npos) << e.detail();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, TextInputRefusal,
    testing::Values(
        BadTokenCase{"TrailingGarbage", "12x", [](ORBistream& in) { CORBA_Long v; in >> v; },
                     "\"12x\" is not a valid long"},
        BadTokenCase{"OutOfRange", "70000", [](ORBistream& in) { CORBA_Short v; in >> v; },
                     "\"70000\" is not a valid short"},
        BadTokenCase{"NegativeUnsigned", "-1", [](ORBistream& in) { CORBA_ULong v; in >> v; },
                     "\"-1\" is not a valid unsigned long"},
        BadTokenCase{"OctetAbove255", "256", [](ORBistream& in) { in.read_octet(); },
                     "\"256\" is not a valid octet"},
        BadTokenCase{"EndOfInput", "  ", [](ORBistream& in) { in.read_token(); }, "end of input"}),
    [](const testing::TestParamInfo<BadTokenCase>& info) { return std::string(info.param.name); });

TEST(TextInput, TokenReadsAreForTextStreamsOnly) {
  const unsigned char bytes[] = {0};
  ORBistream binary(bytes, 1, true);
  EXPECT_THROW(binary.read_token(), CORBA_BAD_INV_ORDER);
}
}  // namespace
