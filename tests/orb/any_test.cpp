// CORBA_Any: typed insertion and extraction, CDR round trips in both byte orders,
// the standard wire form, and the refusal of TypeCodes it does not handle.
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

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnyRoundTrip,
    testing::Values(AnyCase{"Null", [](CORBA_Any&) {}, CORBA_tk_null, "00000000"},
                    AnyCase{"Long", [](CORBA_Any& a) { a <<= CORBA_Long(-2); }, CORBA_tk_long, "00000003fffffffe"},
                    AnyCase{"ULong", [](CORBA_Any& a) { a <<= CORBA_ULong(7); }, CORBA_tk_ulong, "0000000500000007"},
                    AnyCase{"Double", [](CORBA_Any& a) { a <<= CORBA_Double(1.0); }, CORBA_tk_double,
                            "00000007000000003ff0000000000000"},
                    AnyCase{"Float", [](CORBA_Any& a) { a <<= CORBA_Float(1.0f); }, CORBA_tk_float,
                            "000000063f800000"},
                    AnyCase{"Boolean", [](CORBA_Any& a) { a <<= CORBA_Any::from_boolean{1}; }, CORBA_tk_boolean,
                            "0000000801"},
                    AnyCase{"Octet", [](CORBA_Any& a) { a <<= CORBA_Any::from_octet{0xFE}; }, CORBA_tk_octet,
                            "0000000afe"},
                    AnyCase{"StringUnbounded", [](CORBA_Any& a) { a <<= "hi"; }, CORBA_tk_string,
                            "00000012" "00000000" "00000003" "686900"},
                    AnyCase{"EmptyString", [](CORBA_Any& a) { a <<= ""; }, CORBA_tk_string,
                            "00000012" "00000000" "00000001" "00"}),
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

TEST(AnyInput, VoidIsReadAsAnEmptyAny) {
  const std::vector<unsigned char> bytes = from_hex("00000001");
  ORBistream in(bytes.data(), bytes.size(), false);
  CORBA_Any a;
  a <<= CORBA_Long(3);
  in >> a;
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
        RefusalCase{"Short", "000000020001", true, "TypeCode kind tk_short (2)"},
        RefusalCase{"Struct", "0000000f00000000", true, "tk_struct (15)"},
        RefusalCase{"ObjectReference", "0000000e", true, "tk_objref (14)"},
        RefusalCase{"Sequence", "00000013", true, "tk_sequence (19)"},
        RefusalCase{"UnknownKind", "000003e7", true, "an unknown kind (999)"},
        RefusalCase{"TruncatedValue", "000000070000000000", false, "reading double"},
        RefusalCase{"StringOverItsBound", "00000012" "00000002" "00000004" "61626300", false,
                    "string of 3 characters exceeds its bound 2"},
        RefusalCase{"StringWithoutNul", "00000012" "00000000" "00000002" "6162", false, "does not end with a NUL"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
}  // namespace
