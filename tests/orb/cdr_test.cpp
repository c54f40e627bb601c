// CDR streams: round trips in both byte orders, the exact wire layout with its
// alignment, the reader's refusal of malformed input, and its length check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"
#include "tools.h"

namespace {
using orbtest::from_hex;
using orbtest::to_hex;

std::string byte_order_name(const testing::TestParamInfo<bool>& info) {
  return info.param ? "LittleEndian" : "BigEndian";
}

class CdrRoundTrip : public testing::TestWithParam<bool> {};

TEST_P(CdrRoundTrip, EveryPrimitiveStringAndArrayReadsBackAsWritten) {
  const bool little_endian = GetParam();
  const CORBA_Short shorts[] = {-1, 0, 32767};
  const CORBA_Long longs[] = {std::numeric_limits<CORBA_Long>::min(), 5, 0, 7};
  const CORBA_ULong ulongs[] = {0xDEADBEEFu, 1};
  const CORBA_LongLong longlongs[] = {-1234567890123LL};
  const CORBA_Float floats[] = {1.5f, -0.0f, std::numeric_limits<CORBA_Float>::denorm_min()};
  const CORBA_Double doubles[] = {0.1, -1e300, std::numeric_limits<CORBA_Double>::infinity()};
  const CORBA_Octet octets[] = {0, 0x80, 0xFF};
  const CORBA_Boolean booleans[] = {1, 0, 1};

  ORBostream out(little_endian);
  out << CORBA_Octet(0xAB) << CORBA_Short(-2) << CORBA_Long(-100000) << CORBA_LongLong(-(1LL << 40))
      << CORBA_UShort(65535) << CORBA_ULong(4000000000u) << CORBA_ULongLong(~0ULL) << CORBA_Float(3.25f)
      << CORBA_Double(-2.5e-10) << CORBA_Char('z') << true << "caf\xE9" << "" << static_cast<const char*>(nullptr);
  out.write_array(shorts, 3);
  out.write_array(longs, 4);
  out.write_array(ulongs, 2);
  out.write_array(longlongs, 1);
  out.write_array(floats, 3);
  out.write_array(doubles, 3);
  out.write_octets(octets, 3);
  out.write_booleans(booleans, 3);
  ASSERT_EQ(out.little_endian(), little_endian);

  ORBistream in(out.data(), out.size(), little_endian);
  CORBA_Short s;
  CORBA_Long l;
  CORBA_LongLong ll;
  CORBA_UShort us;
  CORBA_ULong ul;
  CORBA_ULongLong ull;
  CORBA_Float f;
  CORBA_Double d;
  CORBA_Char c;
  CORBA_Boolean b;
  EXPECT_EQ(in.read_octet(), 0xAB);
  in >> s >> l >> ll >> us >> ul >> ull >> f >> d >> c >> b;
  EXPECT_EQ(s, -2);
  EXPECT_EQ(l, -100000);
  EXPECT_EQ(ll, -(1LL << 40));
  EXPECT_EQ(us, 65535);
  EXPECT_EQ(ul, 4000000000u);
  EXPECT_EQ(ull, ~0ULL);
  EXPECT_EQ(f, 3.25f);
  EXPECT_EQ(d, -2.5e-10);
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(b, 1);
  EXPECT_EQ(in.read_string(), "caf\xE9");
  CORBA_String_var empty;
  in >> empty;
  ASSERT_NE(empty.in(), nullptr);
  EXPECT_STREQ(empty.in(), "");
  char* from_null = nullptr;
  in >> from_null;
  EXPECT_STREQ(from_null, "");
  CORBA::string_free(from_null);

  CORBA_Short shorts_in[3];
  CORBA_Long longs_in[4];
  CORBA_ULong ulongs_in[2];
  CORBA_LongLong longlongs_in[1];
  CORBA_Float floats_in[3];
  CORBA_Double doubles_in[3];
  CORBA_Octet octets_in[3];
  CORBA_Boolean booleans_in[3];
  in.read_array(shorts_in, 3);
  in.read_array(longs_in, 4);
  in.read_array(ulongs_in, 2);
  in.read_array(longlongs_in, 1);
  in.read_array(floats_in, 3);
  in.read_array(doubles_in, 3);
  in.read_octets(octets_in, 3);
  in.read_booleans(booleans_in, 3);
  EXPECT_EQ(0, std::memcmp(shorts, shorts_in, sizeof shorts));
  EXPECT_EQ(0, std::memcmp(longs, longs_in, sizeof longs));
  EXPECT_EQ(0, std::memcmp(ulongs, ulongs_in, sizeof ulongs));
  EXPECT_EQ(0, std::memcmp(longlongs, longlongs_in, sizeof longlongs));
  EXPECT_EQ(0, std::memcmp(floats, floats_in, sizeof floats));
  EXPECT_EQ(0, std::memcmp(doubles, doubles_in, sizeof doubles));
  EXPECT_EQ(0, std::memcmp(octets, octets_in, sizeof octets));
  EXPECT_EQ(0, std::memcmp(booleans, booleans_in, sizeof booleans));
  EXPECT_EQ(in.remaining(), 0u);
}

TEST_P(CdrRoundTrip, EncapsulationAlignsFromItsOwnStartInItsOwnByteOrder) {
  const bool outer_order = GetParam();
  const bool inner_order = !outer_order;
  ORBostream inner(inner_order);
  inner << CORBA_Octet(inner_order ? 1 : 0) << CORBA_Double(6.5) << "key";
  ORBostream out(outer_order);
  out << CORBA_Octet(7);  // puts the encapsulation at an offset unrelated to its alignment
  out.write_encapsulation(inner);
  out << CORBA_Long(99);

  ORBistream in(out.data(), out.size(), outer_order);
  EXPECT_EQ(in.read_octet(), 7);
  ORBistream encapsulated = in.read_encapsulation();
  EXPECT_EQ(encapsulated.little_endian(), inner_order);
  EXPECT_EQ(encapsulated.position(), 1u);
  CORBA_Double d;
  encapsulated >> d;
  EXPECT_EQ(d, 6.5);
  EXPECT_EQ(encapsulated.position(), 16u);  // octet, 7 bytes padding, double
  EXPECT_EQ(encapsulated.read_string(), "key");
  CORBA_Long after;
  in >> after;
  EXPECT_EQ(after, 99);
}

INSTANTIATE_TEST_SUITE_P(ByteOrder, CdrRoundTrip, testing::Bool(), byte_order_name);

struct LayoutCase {
  const char* name;
  std::function<void(ORBostream&)> write;
  const char* big_endian_hex;
  const char* little_endian_hex;
};

// Rows print as their name in test output.
void PrintTo(const LayoutCase& row, std::ostream* os) { *os << row.name; }

class CdrLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(CdrLayout, BytesMatchTheCdrRules) {
  ORBostream big(false);
  GetParam().write(big);
  EXPECT_EQ(to_hex(big), GetParam().big_endian_hex);
  ORBostream little(true);
  GetParam().write(little);
  EXPECT_EQ(to_hex(little), GetParam().little_endian_hex);
}

const CORBA_Short two_shorts[] = {1, 2};
const CORBA_Double one_double[] = {1.0};

INSTANTIATE_TEST_SUITE_P(
    Alignment, CdrLayout,
    testing::Values(
        LayoutCase{"LongAfterOctetPadsToFour", [](ORBostream& o) { o << CORBA_Octet(1) << CORBA_Long(2); },
                   "0100000000000002", "0100000002000000"},
        LayoutCase{"ShortAfterOctetPadsToTwo", [](ORBostream& o) { o << CORBA_Octet(1) << CORBA_Short(-2); },
                   "0100fffe", "0100feff"},
        LayoutCase{"DoubleAfterShortPadsToEight", [](ORBostream& o) { o << CORBA_Short(1) << CORBA_Double(1.0); },
                   "00010000000000003ff0000000000000", "0100000000000000000000000000f03f"},
        LayoutCase{"LongLongAfterLongPadsToEight", [](ORBostream& o) { o << CORBA_Long(1) << CORBA_LongLong(2); },
                   "00000001000000000000000000000002", "01000000000000000200000000000000"},
        LayoutCase{"StringCountsItsNul", [](ORBostream& o) { o << "abc"; }, "0000000461626300", "0400000061626300"},
        LayoutCase{"NullStringIsTheEmptyString", [](ORBostream& o) { o << static_cast<const char*>(nullptr); },
                   "0000000100", "0100000000"},
        LayoutCase{"BooleanIsOneOctet", [](ORBostream& o) { o << true << false; }, "0100", "0100"},
        LayoutCase{"ArrayAlignsOnceBeforeItsFirstElement",
                   [](ORBostream& o) {
                     o << CORBA_Octet(9);
                     o.write_array(two_shorts, 2);
                   },
                   "090000010002", "090001000200"},
        LayoutCase{"EmptyArrayAddsNoPadding",
                   [](ORBostream& o) {
                     o << CORBA_Octet(9);
                     o.write_array(one_double, 0);
                   },
                   "09", "09"},
        LayoutCase{"ExplicitAlignPadsWithZeros",
                   [](ORBostream& o) {
                     o << CORBA_Octet(0xFF);
                     o.align(8);
                   },
                   "ff00000000000000", "ff00000000000000"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(CdrOutput, PatchUlongWritesInTheStreamByteOrderAndRefusesOutsideWhatWasWritten) {
  for (bool little_endian : {false, true}) {
    ORBostream out(little_endian);
    out << CORBA_ULong(0) << CORBA_ULong(0);
    out.patch_ulong(4, 0x01020304u);
    EXPECT_EQ(to_hex(out), little_endian ? "0000000004030201" : "0000000001020304");
    EXPECT_THROW(out.patch_ulong(5, 1), CORBA_INTERNAL);
  }
}

TEST(CdrOutput, TruncateDropsTheTailAndWritingContinuesThere) {
  ORBostream out(false);
  out << CORBA_Long(1) << CORBA_Long(2);
  out.truncate(4);
  out << CORBA_Octet(3);
  EXPECT_EQ(to_hex(out), "0000000103");
}

TEST(CdrOutput, LargeArraysSurviveBufferGrowth) {
  std::vector<CORBA_Long> values(100000);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<CORBA_Long>(i * 2654435761u);
  }
  for (bool little_endian : {false, true}) {
    ORBostream out(little_endian);
    out << CORBA_Octet(1);
    out.write_array(values.data(), static_cast<CORBA_ULong>(values.size()));
    ASSERT_EQ(out.size(), 4 + values.size() * 4);
    ORBistream in(out.data(), out.size(), little_endian);
    in.read_octet();
    std::vector<CORBA_Long> back(values.size());
    in.read_array(back.data(), static_cast<CORBA_ULong>(back.size()));
    EXPECT_EQ(back, values);
  }
}

TEST(CdrInput, ZeroLengthStringIsReadAsEmpty) {
  const std::vector<unsigned char> bytes = from_hex("00000000" "00000002" "6100");
  ORBistream in(bytes.data(), bytes.size(), false);
  char* empty = nullptr;
  in >> empty;
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  CORBA::string_free(empty);
  EXPECT_EQ(in.read_string(), "a");
}

// A boolean is read as the octet it is; what a 2 means is the caller's to judge.
TEST(CdrInput, BooleansAreReadAsTheOctetTheyAre) {
  const std::vector<unsigned char> bytes = from_hex("000102ff" "000102ff");
  ORBistream in(bytes.data(), bytes.size(), true);
  CORBA_Boolean one_by_one[4];
  for (CORBA_Boolean& b : one_by_one) in >> b;
  CORBA_Boolean as_array[4];
  in.read_booleans(as_array, 4);
  for (const CORBA_Boolean* read : {one_by_one, as_array}) {
    EXPECT_EQ(std::vector<int>(read, read + 4), (std::vector<int>{0, 1, 2, 255}));
  }
}

TEST(CdrInput, StringIntoHolderReplacesTheOldString) {
  const std::vector<unsigned char> bytes = from_hex("0000000378790000" "000000037a7a00");
  ORBistream in(bytes.data(), bytes.size(), false);
  CORBA_String_var s("old");
  in >> s;
  EXPECT_STREQ(s.in(), "xy");
  in.align(4);
  in >> s;
  EXPECT_STREQ(s.in(), "zz");
}

TEST(CdrInput, AlignAtTheEndIsHarmlessButTheNextReadFails) {
  const std::vector<unsigned char> bytes = from_hex("0102");
  ORBistream in(bytes.data(), bytes.size(), true);
  in.read_octet();
  in.align(8);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_THROW(in.read_octet(), CORBA_MARSHAL);
}

struct MalformedCase {
  const char* name;
  const char* hex;
  std::function<void(ORBistream&)> read;
  const char* detail;  // what the CORBA_MARSHAL detail must say
};

// Rows print as their name in test output.
void PrintTo(const MalformedCase& row, std::ostream* os) { *os << row.name; }

class CdrMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(CdrMalformed, RaisesMarshalNamingTheValueAndOffset) {
  const std::vector<unsigned char> bytes = from_hex(GetParam().hex);
  ORBistream in(bytes.data(), bytes.size(), false);
  try {
    GetParam().read(in);
    FAIL() << "read accepted malformed input";
  } catch (const CORBA_MARSHAL& e) {
    EXPECT_NE(e.detail().find(GetParam().detail), std::string::npos) << e.detail();
    EXPECT_EQ(e.completed(), CORBA_COMPLETED_NO);
  }
}

template <class T>
std::function<void(ORBistream&)> read_one() {
  return [](ORBistream& in) {
    T v;
    in >> v;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Reader, CdrMalformed,
    testing::Values(
        MalformedCase{"LongPastTheEnd", "0102", read_one<CORBA_Long>(),
                      "reading long at offset 0: 4 bytes needed, 2 remain"},
        MalformedCase{"DoubleWhosePaddingEatsTheRest", "01000000000000000000",
                      [](ORBistream& in) {
                        in.read_octet();
                        CORBA_Double d;
                        in >> d;
                      },
                      "reading double at offset 8: 8 bytes needed, 2 remain"},
        MalformedCase{"EmptyStream", "", [](ORBistream& in) { in.read_octet(); }, "reading octet at offset 0"},
        MalformedCase{"StringWithoutNul", "00000003616263",
                      [](ORBistream& in) { in.read_string(); }, "does not end with a NUL"},
        MalformedCase{"StringLongerThanTheStream", "000000106162",
                      [](ORBistream& in) { in.read_string(); },
                      "string length 16 at offset 0 exceeds the 2 bytes that remain"},
        MalformedCase{"StringOfImpossibleLength", "ffffffff00",
                      [](ORBistream& in) {
                        char* s = nullptr;
                        in >> s;
                      },
                      "string length 4294967295 at offset 0 exceeds the 1 bytes that remain"},
        MalformedCase{"StringWithANulInside", "0000000461006200",
                      [](ORBistream& in) { in.read_string(); }, "holds a NUL before its end"},
        MalformedCase{"StringLengthItselfCut", "0000", [](ORBistream& in) { in.read_string(); },
                      "reading unsigned long at offset 0"},
        MalformedCase{"ArrayLongerThanTheStream", "0000000100000002",
                      [](ORBistream& in) {
                        std::vector<CORBA_Long> v(1000);
                        in.read_array(v.data(), 1000);
                      },
                      "array of 1000 long at offset 0 needs 4000 bytes, 8 remain"},
        MalformedCase{"EncapsulationLongerThanTheStream", "0000000801",
                      [](ORBistream& in) { in.read_encapsulation(); },
                      "encapsulation length 8 at offset 0 exceeds the 1 bytes that remain"},
        MalformedCase{"EncapsulationWithoutByteOrder", "00000000",
                      [](ORBistream& in) { in.read_encapsulation(); }, "has no byte-order octet"},
        MalformedCase{"EncapsulationByteOrderTwo", "0000000102",
                      [](ORBistream& in) { in.read_encapsulation(); }, "encapsulation byte order 2 at offset 4"},
        MalformedCase{"SeekBeyondTheEnd", "0000", [](ORBistream& in) { in.seek(3); },
                      "seek to offset 3 beyond the 2-byte buffer"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

struct LengthCase {
  const char* name;
  std::size_t stream_size;
  std::size_t position;
  CORBA_ULong count;
  std::size_t element_size;
  bool fits;
};

// Rows print as their name in test output.
void PrintTo(const LengthCase& row, std::ostream* os) { *os << row.name; }

class CdrLengthCheck : public testing::TestWithParam<LengthCase> {};

TEST_P(CdrLengthCheck, AnswersWhetherTheElementsCanStillFollow) {
  const LengthCase& c = GetParam();
  const std::vector<unsigned char> bytes(c.stream_size);
  ORBistream in(bytes.data(), bytes.size(), true);
  in.seek(c.position);
  EXPECT_EQ(in.check_length(c.count, c.element_size), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CdrLengthCheck,
    testing::Values(LengthCase{"ExactFit", 8, 0, 2, 4, true},
                    LengthCase{"OneTooMany", 8, 0, 3, 4, false},
                    LengthCase{"PaddingCountsAgainstTheRoom", 9, 1, 2, 4, false},
                    LengthCase{"FitsAfterPadding", 12, 1, 2, 4, true},
                    LengthCase{"EightByteElementsAreNotPaddedBeyondFour", 12, 4, 1, 8, true},
                    LengthCase{"EightByteElementsTooMany", 16, 4, 2, 8, false},
                    LengthCase{"HugeCountOfDoublesWithoutOverflow", 64, 0, 0xFFFFFFFFu, 8, false},
                    LengthCase{"HugeCountOfOctets", 64, 0, 0xFFFFFFF0u, 1, false},
                    LengthCase{"ZeroCountAlwaysFits", 0, 0, 0, 8, true},
                    LengthCase{"NothingLeft", 4, 4, 1, 1, false},
                    LengthCase{"StructSizedElements", 40, 4, 3, 12, true},
                    LengthCase{"StructSizedElementsTooMany", 40, 4, 4, 12, false}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(CdrLengthCheckOnText, TextStreamsAlwaysAnswerYes) {
  std::istringstream text("1 2");
  ORBistream in(text);
  EXPECT_TRUE(in.check_length(0xFFFFFFFFu, 8));
}
}  // namespace
