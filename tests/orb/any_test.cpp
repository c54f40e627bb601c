// CORBA_Any and its TypeCodes: typed insertion and extraction, CDR round trips of every
// kind held in both byte orders, the standard wire form, the nesting bound, and the
// refusal of TypeCodes and values it does not handle.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "orb/wire/any.h"
#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"
#include "tools.h"

namespace {
using orbtest::from_hex;
using orbtest::to_hex;

struct AnyCase {
  const char* name;
  std::function<void(CORBA_Any&)> insert;
  CORBA_TCKind kind;
  const char* big_endian_hex;  // TCKind, parameters, value
};

// Rows print as their name in test output.
void PrintTo(const AnyCase& row, std::ostream* os) { *os << row.name; }

class AnyRoundTrip : public testing::TestWithParam<AnyCase> {};

TEST_P(AnyRoundTrip, KindWireFormAndValueSurviveBothByteOrders) {
  CORBA_Any sent;
  GetParam().insert(sent);
  EXPECT_EQ(sent.kind(), GetParam().kind);

  ORBostream big(false);
  big << sent;
  EXPECT_EQ(to_hex(big), GetParam().big_endian_hex);

  for (bool little_endian : {false, true}) {
    ORBostream out(little_endian);
    out << CORBA_Octet(1) << sent;  // unaligned start: the kind must be aligned
    ORBistream in(out.data(), out.size(), little_endian);
    in.read_octet();
    CORBA_Any received;
    received <<= CORBA_Long(-1);  // replaced by what is read
    in >> received;
    EXPECT_EQ(received, sent);
    EXPECT_EQ(received.kind(), GetParam().kind);
    EXPECT_EQ(in.remaining(), 0u);
  }
}

// A sequence<long> TypeCode in big-endian CDR: the kind, then an encapsulation of 12
// bytes (byte order, padding, the element TypeCode, the bound).
#define SEQUENCE_OF_LONG_TC "00000013" "0000000c" "00000000" "00000003" "00000000"

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnyRoundTrip,
    testing::Values(
        AnyCase{"Null", [](CORBA_Any&) {}, CORBA_tk_null, "00000000"},
        AnyCase{"Short", [](CORBA_Any& a) { a <<= CORBA_Short(-2); }, CORBA_tk_short, "00000002fffe"},
        AnyCase{"UShort", [](CORBA_Any& a) { a <<= CORBA_UShort(65535); }, CORBA_tk_ushort, "00000004ffff"},
        AnyCase{"Long", [](CORBA_Any& a) { a <<= CORBA_Long(-2); }, CORBA_tk_long, "00000003fffffffe"},
        AnyCase{"ULong", [](CORBA_Any& a) { a <<= CORBA_ULong(7); }, CORBA_tk_ulong, "0000000500000007"},
        AnyCase{"LongLong", [](CORBA_Any& a) { a <<= CORBA_LongLong(-2); }, CORBA_tk_longlong,
                "00000017" "00000000" "fffffffffffffffe"},  // the value 8-aligned
        AnyCase{"ULongLong", [](CORBA_Any& a) { a <<= CORBA_ULongLong(1) << 40; }, CORBA_tk_ulonglong,
                "00000018" "00000000" "0000010000000000"},
        AnyCase{"Double", [](CORBA_Any& a) { a <<= CORBA_Double(1.0); }, CORBA_tk_double,
                "00000007000000003ff0000000000000"},
        AnyCase{"Float", [](CORBA_Any& a) { a <<= CORBA_Float(1.0f); }, CORBA_tk_float, "000000063f800000"},
        AnyCase{"Boolean", [](CORBA_Any& a) { a <<= CORBA_Any::from_boolean{1}; }, CORBA_tk_boolean, "0000000801"},
        AnyCase{"Char", [](CORBA_Any& a) { a <<= CORBA_Char('x'); }, CORBA_tk_char, "0000000978"},
        AnyCase{"Octet", [](CORBA_Any& a) { a <<= CORBA_Any::from_octet{0xFE}; }, CORBA_tk_octet, "0000000afe"},
        AnyCase{"StringUnbounded", [](CORBA_Any& a) { a <<= "hi"; }, CORBA_tk_string,
                "00000012" "00000000" "00000003" "686900"},
        AnyCase{"EmptyString", [](CORBA_Any& a) { a <<= ""; }, CORBA_tk_string, "00000012" "00000000" "00000001" "00"},
        AnyCase{"BoundedString", [](CORBA_Any& a) { a.set(CORBA_TypeCode::string(5), std::string("abc")); },
                CORBA_tk_string, "00000012" "00000005" "00000004" "61626300"},
        AnyCase{"LongSeq", [](CORBA_Any& a) { a.set(CORBA_Any::Seq<CORBA_Long>{1, -1}); }, CORBA_tk_sequence,
                SEQUENCE_OF_LONG_TC "00000002" "00000001" "ffffffff"},
        AnyCase{"EmptyLongSeq", [](CORBA_Any& a) { a.set(CORBA_Any::Seq<CORBA_Long>{}); }, CORBA_tk_sequence,
                SEQUENCE_OF_LONG_TC "00000000"},
        AnyCase{"BoundedUShortSeq",
                [](CORBA_Any& a) {
                  a.set(CORBA_TypeCode::sequence(CORBA_TypeCode(CORBA_tk_ushort), 3), CORBA_Any::Seq<CORBA_UShort>{9});
                },
                CORBA_tk_sequence, "00000013" "0000000c" "00000000" "00000004" "00000003" "00000001" "0009"},
        AnyCase{"DoubleSeq", [](CORBA_Any& a) { a.set(CORBA_Any::Seq<CORBA_Double>{0.5}); }, CORBA_tk_sequence,
                "00000013" "0000000c" "00000000" "00000007" "00000000" "00000001" "3fe0000000000000"},
        AnyCase{"OctetSeq", [](CORBA_Any& a) { a.set(CORBA_Any::Seq<CORBA_Any::Octet>{{0}, {255}}); },
                CORBA_tk_sequence, "00000013" "0000000c" "00000000" "0000000a" "00000000" "00000002" "00ff"},
        AnyCase{"BooleanSeq", [](CORBA_Any& a) { a.set(CORBA_Any::Seq<CORBA_Any::Boolean>{{1}, {0}}); },
                CORBA_tk_sequence, "00000013" "0000000c" "00000000" "00000008" "00000000" "00000002" "0100"},
        AnyCase{"StringSeq", [](CORBA_Any& a) { a.set(CORBA_Any::Seq<std::string>{"a", ""}); }, CORBA_tk_sequence,
                "00000013" "00000010" "00000000" "00000012" "00000000" "00000000"  // element TypeCode: string
                "00000002" "00000002" "6100" "0000" "00000001" "00"},
        AnyCase{"LongLongSeq", [](CORBA_Any& a) { a.set(CORBA_Any::Seq<CORBA_LongLong>{3}); }, CORBA_tk_sequence,
                "00000013" "0000000c" "00000000" "00000017" "00000000" "00000001" "0000000000000003"},
        // An alias keeps its repository id and name; kind() is that of the type it names.
        AnyCase{"AliasOfLong",
                [](CORBA_Any& a) { a.set(CORBA_TypeCode::alias("IDL:a:1.0", "a", CORBA_TypeCode(CORBA_tk_long)), 7); },
                CORBA_tk_long,
                "00000015" "00000020" "00000000" "0000000a" "49444c3a613a312e3000" "0000" "00000002" "6100" "0000"
                "00000003" "00000007"}),
    [](const testing::TestParamInfo<AnyCase>& info) { return std::string(info.param.name); });

TEST(AnyExtraction, SucceedsOnlyForTheExactTypeHeld) {
  CORBA_Any a;
  a <<= CORBA_Long(5);
  CORBA_Long l = 0;
  CORBA_ULong ul = 99;
  CORBA_Double d = 99;
  CORBA_Octet o = 99;
  const char* s = nullptr;
  EXPECT_TRUE(a >>= l);
  EXPECT_EQ(l, 5);
  EXPECT_FALSE(a >>= ul);
  EXPECT_FALSE(a >>= d);
  EXPECT_FALSE(a >>= CORBA_Any::to_octet{o});
  EXPECT_FALSE(a >>= s);
  EXPECT_EQ(ul, 99u);  // untouched on failure

  // A boolean and an octet share one C++ type; the any still tells them apart.
  CORBA_Any b;
  b <<= CORBA_Any::from_boolean{1};
  EXPECT_FALSE(b >>= CORBA_Any::to_octet{o});
  CORBA_Boolean flag = 0;
  EXPECT_TRUE(b >>= CORBA_Any::to_boolean{flag});
  EXPECT_EQ(flag, 1);
  EXPECT_NE(b, [] {
    CORBA_Any octet;
    octet <<= CORBA_Any::from_octet{1};
    return octet;
  }());
}

TEST(AnyExtraction, StringPointsIntoTheAnyWhichOwnsACopy) {
  std::string source = "mutable";
  CORBA_Any a;
  a <<= source.c_str();
  source[0] = 'X';
  const char* s = nullptr;
  ASSERT_TRUE(a >>= s);
  EXPECT_STREQ(s, "mutable");
  CORBA_Any null_string;
  null_string <<= static_cast<const char*>(nullptr);
  ASSERT_TRUE(null_string >>= s);
  EXPECT_STREQ(s, "");
}

TEST(AnyInput, VoidIsAnEmptyAnyThatKeepsItsTypeCode) {
  const std::vector<unsigned char> bytes = from_hex("00000001");
  ORBistream in(bytes.data(), bytes.size(), false);
  CORBA_Any a;
  a <<= CORBA_Long(3);
  in >> a;
  EXPECT_EQ(a.kind(), CORBA_tk_void);
  EXPECT_EQ(a.value().index(), 0u);
  ORBostream out(false);
  out << a;
  EXPECT_EQ(to_hex(out), "00000001");
}

// A nested TypeCode carries its own byte order: here a little-endian encapsulation
// inside a big-endian message.
TEST(AnyInput, EncapsulationInTheOtherByteOrderIsReadInItsOwn) {
  const std::vector<unsigned char> bytes =
      from_hex("00000013" "0000000c" "01000000" "03000000" "00000000" "00000001" "00000005");
  ORBistream in(bytes.data(), bytes.size(), false);
  CORBA_Any a;
  in >> a;
  const auto* longs = a.get<CORBA_Any::Seq<CORBA_Long>>();
  ASSERT_NE(longs, nullptr);
  EXPECT_EQ(*longs, CORBA_Any::Seq<CORBA_Long>{5});
  EXPECT_EQ(in.remaining(), 0u);
}

// Each alias and sequence is one level; more than the limit is refused before reading
// further, so a hostile TypeCode cannot recurse deeply.
TEST(AnyInput, TypeCodeNestedBeyondTheLimitIsRefused) {
  CORBA_TypeCode deep(CORBA_tk_long);
  for (int i = 0; i < CORBA_TypeCode::Limits().max_nesting; ++i) deep = CORBA_TypeCode::alias("IDL:x:1.0", "x", deep);
  CORBA_Any at_limit;
  at_limit.set(deep, CORBA_Long(1));
  ORBostream out(true);
  out << at_limit;
  {
    ORBistream in(out.data(), out.size(), true);
    CORBA_Any read;
    in >> read;
    EXPECT_EQ(read, at_limit);
  }
  CORBA_Any beyond;
  beyond.set(CORBA_TypeCode::alias("IDL:x:1.0", "x", deep), CORBA_Long(1));
  ORBostream too_deep(true);
  too_deep << beyond;
  ORBistream in(too_deep.data(), too_deep.size(), true);
  CORBA_Any read;
  try {
    in >> read;
    FAIL() << "accepted";
  } catch (const CORBA_IMP_LIMIT& e) {
    EXPECT_NE(e.detail().find("nested more than"), std::string::npos) << e.detail();
  }
}

TEST(AnyTypes, SetRefusesATypeCodeThatDoesNotDescribeTheValue) {
  CORBA_Any a;
  EXPECT_THROW(a.set(CORBA_TypeCode(CORBA_tk_long), CORBA_Short(1)), CORBA_BAD_TYPECODE);
  EXPECT_THROW(a.set(CORBA_TypeCode::sequence(CORBA_TypeCode(CORBA_tk_long)), CORBA_Any::Seq<CORBA_ULong>{}),
               CORBA_BAD_TYPECODE);
  EXPECT_THROW(a.set(CORBA_TypeCode::string(2), std::string("abc")), CORBA_BAD_PARAM);
  EXPECT_THROW(CORBA_TypeCode::sequence(CORBA_TypeCode::sequence(CORBA_TypeCode(CORBA_tk_long))), CORBA_BAD_TYPECODE);
  EXPECT_THROW(CORBA_TypeCode{CORBA_tk_string}, CORBA_BAD_PARAM);  // it has a parameter
  EXPECT_EQ(a.kind(), CORBA_tk_null);
}

TEST(AnyInput, BoundedStringWithinItsBoundIsAccepted) {
  const std::vector<unsigned char> bytes = from_hex("00000012" "00000003" "00000004" "61626300");
  ORBistream in(bytes.data(), bytes.size(), false);
  CORBA_Any a;
  in >> a;
  const char* s = nullptr;
  ASSERT_TRUE(a >>= s);
  EXPECT_STREQ(s, "abc");
}

struct RefusalCase {
  const char* name;
  const char* hex;
  bool bad_typecode;  // else CORBA_MARSHAL
  const char* detail;
};

// Rows print as their name in test output.
void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

class AnyRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(AnyRefusal, RaisesAndLeavesTheTargetAsItWas) {
  const std::vector<unsigned char> bytes = from_hex(GetParam().hex);
  ORBistream in(bytes.data(), bytes.size(), false);
  CORBA_Any target;
  target <<= CORBA_ULong(123);
  try {
    in >> target;
    FAIL() << "any accepted";
  } catch (const CORBA_SystemException& e) {
    EXPECT_EQ(e._exception_description() == &CORBA_BAD_TYPECODE::_description, GetParam().bad_typecode)
        << e._name();
    EXPECT_NE(e.detail().find(GetParam().detail), std::string::npos) << e.detail();
  }
  CORBA_ULong kept = 0;
  EXPECT_TRUE(target >>= kept);
  EXPECT_EQ(kept, 123u);
}

INSTANTIATE_TEST_SUITE_P(
    Input, AnyRefusal,
    testing::Values(
        RefusalCase{"Struct", "0000000f00000000", true, "kind tk_struct (15)"},
        RefusalCase{"ObjectReference", "0000000e", true, "kind tk_objref (14)"},
        RefusalCase{"AnyInAny", "0000000b00000003", true, "kind tk_any (11)"},
        RefusalCase{"TypeCodeValue", "0000000c", true, "kind tk_TypeCode (12)"},
        RefusalCase{"WideString", "0000001b00000000", true, "kind tk_wstring (27)"},
        RefusalCase{"LongDouble", "00000019", true, "kind tk_longdouble (25)"},
        RefusalCase{"UnknownKind", "000003e7", true, "an unknown kind (999)"},
        RefusalCase{"Indirection", "ffffffff" "fffffff8", true, "indirection"},
        RefusalCase{"SequenceOfStruct", "00000013" "0000000c" "00000000" "0000000f" "00000000", true,
                    "kind tk_struct (15)"},
        RefusalCase{"SequenceOfSequence",
                    "00000013" "0000001c" "00000000" SEQUENCE_OF_LONG_TC "00000000", true,
                    "a sequence of sequence<long> is not supported"},
        RefusalCase{"TruncatedValue", "000000070000000000", false, "reading double"},
        RefusalCase{"StringOverItsBound", "00000012" "00000002" "00000004" "61626300", false,
                    "a value of length 3 exceeds the bound of string<2>"},
        RefusalCase{"SequenceOverItsBound",
                    "00000013" "0000000c" "00000000" "00000003" "00000001" "00000002" "00000001" "00000002", false,
                    "a value of length 2 exceeds the bound of sequence<long, 1>"},
        RefusalCase{"SequenceCountBeyondTheMessage", SEQUENCE_OF_LONG_TC "7fffffff", false,
                    "sequence of 2147483647 elements does not fit"},
        RefusalCase{"EncapsulationBeyondTheMessage", "00000013" "000000ff" "00000000", false, "encapsulation length"},
        RefusalCase{"StringWithoutNul", "00000012" "00000000" "00000002" "6162", false, "does not end with a NUL"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
}  // namespace
