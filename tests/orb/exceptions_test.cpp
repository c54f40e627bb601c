// Exceptions: the description registry, can_cast and narrowing, the reply decoder's
// make-fill-raise path, raising system exceptions by repository id, and printing.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"

#include "tools.h"

namespace {
// A user exception laid out as the contract's CAPE exceptions are.
class TestUserError : public CORBA_UserException {
 public:
  CORBA_Long minus = 0;
  CORBA_String_var text;

  const Description* _exception_description() const override { return &_description; }
  void _marshal(ORBostream& out) const override { out << minus << text.in(); }
  void _unmarshal(ORBistream& in) override { in >> minus >> text; }
  void _print(ORBostream& out) const override {
    out << "EXCEPTION TestUserError {" << endl << "\tminus:" << endl << minus << endl << "\ttext:" << endl
        << text.in() << endl << "}" << endl;
  }
  [[noreturn]] void _raise() const override { throw *this; }
  CORBA_Exception* _clone() const override { return new TestUserError(*this); }

  static CORBA_Exception* _factory() { return new TestUserError; }
  static const Description _description;
};
const CORBA_Exception::Description TestUserError::_description{"TestUserError", "IDL:Test/UserError:1.0",
                                                                &TestUserError::_factory,
                                                                &CORBA_UserException::_description};

CORBA_Exception* no_factory_result() { return nullptr; }

TEST(ExceptionRegistry, FindsUserAndStandardDescriptionsByRepositoryId) {
  EXPECT_EQ(CORBA_Exception::Description::find("IDL:Test/UserError:1.0"), &TestUserError::_description);
  EXPECT_EQ(CORBA_Exception::Description::find("IDL:omg.org/CORBA/TRANSIENT:1.0"), &CORBA_TRANSIENT::_description);
  EXPECT_EQ(CORBA_Exception::Description::find("IDL:omg.org/CORBA/BAD_QOS:1.0"), &CORBA_BAD_QOS::_description);
  EXPECT_EQ(CORBA_Exception::Description::find("IDL:Test/Unheard:1.0"), nullptr);
  EXPECT_EQ(CORBA_Exception::Description::find(nullptr), nullptr);
}

TEST(ExceptionRegistry, DescriptionLeavesTheRegistryWithItsLifetime) {
  {
    const CORBA_Exception::Description scoped("Scoped", "IDL:Test/Scoped:1.0", &no_factory_result,
                                              &CORBA_UserException::_description);
    EXPECT_EQ(CORBA_Exception::Description::find("IDL:Test/Scoped:1.0"), &scoped);
  }
  EXPECT_EQ(CORBA_Exception::Description::find("IDL:Test/Scoped:1.0"), nullptr);
}

TEST(ExceptionRegistry, ADuplicateIdNeitherReplacesNorRemovesTheFirst) {
  {
    const CORBA_Exception::Description duplicate("Again", "IDL:Test/UserError:1.0", &no_factory_result,
                                                 &CORBA_UserException::_description);
    EXPECT_EQ(CORBA_Exception::Description::find("IDL:Test/UserError:1.0"), &TestUserError::_description);
  }
  EXPECT_EQ(CORBA_Exception::Description::find("IDL:Test/UserError:1.0"), &TestUserError::_description);
}

TEST(ExceptionRegistry, RootDescriptionsNameTheStandardBranches) {
  EXPECT_STREQ(CORBA_Exception::_description.name(), "Exception");
  EXPECT_STREQ(CORBA_Exception::_description.repository_id(), "IDL:omg.org/CORBA/Exception:1.0");
  EXPECT_STREQ(CORBA_UserException::_description.repository_id(), "IDL:omg.org/CORBA/UserException:1.0");
  EXPECT_STREQ(CORBA_SystemException::_description.repository_id(), "IDL:omg.org/CORBA/SystemException:1.0");
  EXPECT_EQ(CORBA_UserException::_description.parent(), &CORBA_Exception::_description);
  EXPECT_EQ(CORBA_TRANSIENT::_description.parent(), &CORBA_SystemException::_description);
}

// What the reply decoder does with a USER_EXCEPTION reply body.
TEST(ExceptionDecoding, FactoryUnmarshalAndRaiseDeliverTheSentException) {
  TestUserError sent;
  sent.minus = -5;
  sent.text = "no convergence";
  for (bool little_endian : {false, true}) {
    ORBostream body(little_endian);
    body << sent._repository_id();
    sent._marshal(body);

    ORBistream in(body.data(), body.size(), little_endian);
    const std::string id = in.read_string();
    const CORBA_Exception::Description* description = CORBA_Exception::Description::find(id.c_str());
    ASSERT_NE(description, nullptr);
    std::unique_ptr<CORBA_Exception> made(description->factory()());
    made->_unmarshal(in);
    try {
      made->_raise();
    } catch (const CORBA_UserException& e) {
      const auto* received = dynamic_cast<const TestUserError*>(&e);
      ASSERT_NE(received, nullptr);
      EXPECT_EQ(received->minus, -5);
      EXPECT_STREQ(received->text.in(), "no convergence");
      EXPECT_STREQ(e._name(), "TestUserError");
      EXPECT_STREQ(e.what(), "IDL:Test/UserError:1.0");
    }
  }
}

struct CastCase {
  const char* name;
  const CORBA_Exception::Description* from;
  const CORBA_Exception::Description* to;
  bool can_cast;
};

// Rows print as their name in test output.
void PrintTo(const CastCase& row, std::ostream* os) { *os << row.name; }

class ExceptionCanCast : public testing::TestWithParam<CastCase> {};

TEST_P(ExceptionCanCast, FollowsTheParentChain) {
  EXPECT_EQ(GetParam().from->can_cast(GetParam().to), GetParam().can_cast);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, ExceptionCanCast,
    testing::Values(
        CastCase{"UserToItself", &TestUserError::_description, &TestUserError::_description, true},
        CastCase{"UserToUserBranch", &TestUserError::_description, &CORBA_UserException::_description, true},
        CastCase{"UserToRoot", &TestUserError::_description, &CORBA_Exception::_description, true},
        CastCase{"UserToSystemBranch", &TestUserError::_description, &CORBA_SystemException::_description, false},
        CastCase{"SystemToSystemBranch", &CORBA_MARSHAL::_description, &CORBA_SystemException::_description, true},
        CastCase{"SystemToAnotherSystem", &CORBA_MARSHAL::_description, &CORBA_TRANSIENT::_description, false},
        CastCase{"BranchToLeaf", &CORBA_UserException::_description, &TestUserError::_description, false},
        CastCase{"ToNull", &TestUserError::_description, nullptr, false}),
    [](const testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

TEST(ExceptionNarrow, GivesTheSamePointerOnlyForTheRightBranch) {
  CORBA_TRANSIENT transient("connect failed");
  TestUserError user;
  EXPECT_EQ(CORBA_SystemException::_narrow(&transient), &transient);
  EXPECT_EQ(CORBA_TRANSIENT::_narrow(&transient), &transient);
  EXPECT_EQ(CORBA_MARSHAL::_narrow(&transient), nullptr);
  EXPECT_EQ(CORBA_UserException::_narrow(&transient), nullptr);
  EXPECT_EQ(CORBA_UserException::_narrow(&user), &user);
  EXPECT_EQ(CORBA_SystemException::_narrow(&user), nullptr);
  EXPECT_EQ(CORBA_SystemException::_narrow(nullptr), nullptr);
}

struct PrintCase {
  const char* name;
  std::shared_ptr<CORBA_Exception> exception;
  const char* printed;
};

// Rows print as their name in test output.
void PrintTo(const PrintCase& row, std::ostream* os) { *os << row.name; }

class ExceptionPrinting : public testing::TestWithParam<PrintCase> {};

TEST_P(ExceptionPrinting, PrintsOnAnOstream) {
  std::ostringstream out;
  out << *GetParam().exception;
  EXPECT_EQ(out.str(), GetParam().printed);
}

std::shared_ptr<CORBA_Exception> user_error(CORBA_Long minus, const char* text) {
  auto e = std::make_shared<TestUserError>();
  e->minus = minus;
  e->text = text;
  return e;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ExceptionPrinting,
    testing::Values(
        PrintCase{"SystemWithDetail",
                  std::make_shared<CORBA_TRANSIENT>(0, CORBA_COMPLETED_NO, "connect 127.0.0.1:9999: Connection refused"),
                  "CORBA_TRANSIENT (minor 0, completed NO): connect 127.0.0.1:9999: Connection refused"},
        PrintCase{"SystemWithoutDetail", std::make_shared<CORBA_MARSHAL>(3, CORBA_COMPLETED_MAYBE),
                  "CORBA_MARSHAL (minor 3, completed MAYBE)"},
        PrintCase{"SystemCompletedYes", std::make_shared<CORBA_BAD_PARAM>(0x4f4d0001, CORBA_COMPLETED_YES, "x"),
                  "CORBA_BAD_PARAM (minor 1330446337, completed YES): x"},
        PrintCase{"UserThroughItsPrint", user_error(7, "bad index"),
                  "EXCEPTION TestUserError {\n\tminus:\n7\n\ttext:\nbad index\n}\n"},
        PrintCase{"UserWithEmptyString", user_error(0, ""),
                  "EXCEPTION TestUserError {\n\tminus:\n0\n\ttext:\n\n}\n"}),
    [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

TEST(SystemException, NameIsTheIdlNameWithoutPrefix) {
  const CORBA_OBJECT_NOT_EXIST e;
  EXPECT_STREQ(e._name(), "OBJECT_NOT_EXIST");
  EXPECT_STREQ(e._repository_id(), "IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0");
  EXPECT_EQ(e.minor(), 0u);
  EXPECT_EQ(e.completed(), CORBA_COMPLETED_NO);
  EXPECT_TRUE(e.detail().empty());
}

TEST(SystemException, MarshalsMinorAndCompletionAndReadsThemBack) {
  const CORBA_COMM_FAILURE sent(42, CORBA_COMPLETED_MAYBE, "not sent");
  for (bool little_endian : {false, true}) {
    ORBostream out(little_endian);
    sent._marshal(out);
    ASSERT_EQ(out.size(), 8u);
    ORBistream in(out.data(), out.size(), little_endian);
    CORBA_COMM_FAILURE received;
    received._unmarshal(in);
    EXPECT_EQ(received.minor(), 42u);
    EXPECT_EQ(received.completed(), CORBA_COMPLETED_MAYBE);
  }
}

TEST(SystemException, CompletionStatusOutOfRangeIsRefused) {
  ORBostream out(true);
  out << CORBA_ULong(1) << CORBA_ULong(3);
  ORBistream in(out.data(), out.size(), true);
  CORBA_INTERNAL e(9, CORBA_COMPLETED_YES);
  try {
    e._unmarshal(in);
    FAIL() << "completion status 3 accepted";
  } catch (const CORBA_MARSHAL& m) {
    EXPECT_NE(m.detail().find("completion status 3 at offset 4"), std::string::npos) << m.detail();
  }
  EXPECT_EQ(e.minor(), 9u);  // left as it was
}

TEST(SystemException, CloneKeepsClassAndFields) {
  const CORBA_TIMEOUT original(5, CORBA_COMPLETED_MAYBE, "no reply within 100 ms");
  std::unique_ptr<CORBA_Exception> copy(original._clone());
  auto* timeout = CORBA_TIMEOUT::_narrow(copy.get());
  ASSERT_NE(timeout, nullptr);
  EXPECT_EQ(timeout->minor(), 5u);
  EXPECT_EQ(timeout->completed(), CORBA_COMPLETED_MAYBE);
  EXPECT_EQ(timeout->detail(), "no reply within 100 ms");
}

struct StandardId {
  const char* repository_id;
  const CORBA_Exception::Description* description;
};

std::vector<StandardId> every_standard_exception() {
  return {
#define ORB_TEST_ENTRY(NAME) {"IDL:omg.org/CORBA/" #NAME ":1.0", &CORBA_##NAME::_description},
      ORB_STANDARD_SYSTEM_EXCEPTIONS(ORB_TEST_ENTRY)
#undef ORB_TEST_ENTRY
  };
}

TEST(SystemExceptionRaiseById, EveryStandardIdRaisesItsOwnClassWithTheGivenFields) {
  const std::vector<StandardId> standard = every_standard_exception();
  ASSERT_EQ(standard.size(), 36u);
  for (const StandardId& s : standard) {
    try {
      CORBA_SystemException::_raise_by_id(s.repository_id, 17, CORBA_COMPLETED_YES, "from the reply");
    } catch (const CORBA_SystemException& e) {
      EXPECT_EQ(e._exception_description(), s.description) << s.repository_id;
      EXPECT_EQ(e.minor(), 17u);
      EXPECT_EQ(e.completed(), CORBA_COMPLETED_YES);
      EXPECT_EQ(e.detail(), "from the reply");
      EXPECT_TRUE(e.raised_by_peer());
    }
  }
}

TEST(SystemExceptionRaiseById, TheRightCatchClauseCatchesIt) {
  EXPECT_THROW(CORBA_SystemException::_raise_by_id("IDL:omg.org/CORBA/TRANSIENT:1.0", 0, CORBA_COMPLETED_NO, ""),
               CORBA_TRANSIENT);
  EXPECT_THROW(CORBA_SystemException::_raise_by_id("IDL:omg.org/CORBA/MARSHAL:1.0", 0, CORBA_COMPLETED_NO, ""),
               CORBA_MARSHAL);
}

TEST(SystemExceptionRaiseById, AnUnknownIdBecomesUnknownNamingIt) {
  try {
    CORBA_SystemException::_raise_by_id("IDL:vendor/ODD_FAILURE:1.0", 4, CORBA_COMPLETED_MAYBE, "server said so");
  } catch (const CORBA_UNKNOWN& e) {
    EXPECT_EQ(e.minor(), 4u);
    EXPECT_EQ(e.completed(), CORBA_COMPLETED_MAYBE);
    EXPECT_NE(e.detail().find("IDL:vendor/ODD_FAILURE:1.0"), std::string::npos) << e.detail();
    EXPECT_NE(e.detail().find("server said so"), std::string::npos) << e.detail();
    EXPECT_TRUE(e.raised_by_peer());
    EXPECT_FALSE(CORBA_UNKNOWN("raised here").raised_by_peer());
    return;
  }
  FAIL() << "nothing raised";
}

}  // namespace
