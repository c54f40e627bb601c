// The six CAPE exceptions: raised by the peer in a reply and caught through the
// proxy as their class, as CORBA_UserException and as CORBA_Exception; their
// narrowing; their printed form; their own transfer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gatstubs/gat.h"
#include "peer_fixture.h"

namespace gatstubs_test {
namespace {
std::string members_of(const gat::CapeExceptionBody& e) {
  return std::string(e._name()) + " " + e._repository_id() + " " + std::to_string(e.minus) + " " +
         std::to_string(e.completed) + " " + quoted(e.interfaceName) + " " + quoted(e.methodName) + " " +
         quoted(e.description) + " " + quoted(e.helpFile);
}

// Runs `call` and reports the exception it raised when caught as `Caught`.
template <class Caught>
std::string caught_as(const std::function<void()>& call) {
  try {
    call();
  } catch (const Caught& e) {
    const CORBA_Exception& caught = e;
    const auto* cape = dynamic_cast<const gat::CapeExceptionBody*>(&caught);
    return cape != nullptr ? members_of(*cape) : "not a CAPE exception";
  } catch (...) {
    return "raised something else";
  }
  return "nothing raised";
}

struct ExceptionRow {
  std::string name;
  std::string (*caught_as_its_class)(const std::function<void()>&);
  CORBA_Exception* (*factory)();
  CORBA_Exception* (*narrow)(CORBA_Exception*);
};

// Rows print as their name in test listings.
void PrintTo(const ExceptionRow& row, std::ostream* out) { *out << row.name; }

template <class E>
ExceptionRow row(const char* name) {
  return {name, &caught_as<E>, &E::_factory, [](CORBA_Exception* e) -> CORBA_Exception* { return E::_narrow(e); }};
}

const std::vector<ExceptionRow> all_six = {
    row<CapeBAD_INV_ORDER>("CapeBAD_INV_ORDER"), row<CapeBAD_PARAM>("CapeBAD_PARAM"),
    row<CapeIMP_LIMIT>("CapeIMP_LIMIT"),         row<CapeNO_IMPLEMENT>("CapeNO_IMPLEMENT"),
    row<CapeNO_CONVERGE>("CapeNO_CONVERGE"),     row<CapeUNKNOWN>("CapeUNKNOWN"),
};

std::string row_name(const ::testing::TestParamInfo<ExceptionRow>& info) { return info.param.name; }

class CapeExceptionInReply : public PeerTest, public ::testing::WithParamInterface<ExceptionRow> {};

TEST_P(CapeExceptionInReply, ReachesTheCallerAsItsClassAndItsBases) {
  const ExceptionRow& row = GetParam();
  peer().answer("ICapeNumericFlowsheet", "GetName",
                "raise " + row.name + " -5 1 \"ICapeNumericFlowsheet\" \"GetName\" \"no name yet\" \"gat.chm\"");
  ICapeNumericFlowsheet_var flowsheet = proxy<ICapeNumericFlowsheet>("ICapeNumericFlowsheet");
  const std::function<void()> call = [&] { CORBA_String_var name = flowsheet->GetName(); };
  const std::string expected = row.name + " IDL:" + row.name +
                               ":1.0 -5 1 \"ICapeNumericFlowsheet\" \"GetName\" \"no name yet\" \"gat.chm\"";

  EXPECT_EQ(row.caught_as_its_class(call), expected);
  EXPECT_EQ(caught_as<CORBA_UserException>(call), expected);
  EXPECT_EQ(caught_as<CORBA_Exception>(call), expected);
  EXPECT_EQ(peer().requests().size(), 3u);  // no re-send: one request per call
}

INSTANTIATE_TEST_SUITE_P(AllSix, CapeExceptionInReply, ::testing::ValuesIn(all_six), row_name);

class CapeExceptionClass : public ::testing::TestWithParam<ExceptionRow> {};

TEST_P(CapeExceptionClass, NarrowsOnlyToItsOwnClass) {
  std::unique_ptr<CORBA_Exception> e(GetParam().factory());
  for (const ExceptionRow& target : all_six) {
    EXPECT_EQ(target.narrow(e.get()), target.name == GetParam().name ? e.get() : nullptr)
        << GetParam().name << " narrowed to " << target.name;
  }
  EXPECT_NE(CORBA_UserException::_narrow(e.get()), nullptr);
  EXPECT_EQ(CORBA_SystemException::_narrow(e.get()), nullptr);
}

TEST_P(CapeExceptionClass, PrintsFourteenLines) {
  std::unique_ptr<CORBA_Exception> e(GetParam().factory());
  auto& cape = dynamic_cast<gat::CapeExceptionBody&>(*e);
  cape.minus = 7;
  cape.completed = CapeState0;
  cape.interfaceName = "ICapeNumericProcessGraph";
  cape.methodName = "AddStream";
  cape.description = "stream 1 refused";
  cape.helpFile = "none";
  std::ostringstream text;
  text << *e;
  EXPECT_EQ(text.str(), "EXCEPTION " + GetParam().name +
                            " {\n\tminus:\n7\n\tcompleted:\n0\n\tinterfaceName:\nICapeNumericProcessGraph\n"
                            "\tmethodName:\nAddStream\n\tdescription:\nstream 1 refused\n\thelpFile:\nnone\n}\n");
}

TEST_P(CapeExceptionClass, CloneAndRaiseCopyEveryMember) {
  std::unique_ptr<CORBA_Exception> e(GetParam().factory());
  auto& cape = dynamic_cast<gat::CapeExceptionBody&>(*e);
  cape.minus = -1;
  cape.completed = CapeState2;
  cape.interfaceName = "I";
  cape.methodName = "M";
  cape.description = "D";
  cape.helpFile = "H";
  const std::string expected = members_of(cape);
  std::unique_ptr<CORBA_Exception> clone(e->_clone());
  cape.description = "changed after cloning";
  EXPECT_EQ(members_of(dynamic_cast<gat::CapeExceptionBody&>(*clone)), expected);
  EXPECT_EQ(caught_as<CORBA_Exception>([&] { clone->_raise(); }), expected);
}

TEST_P(CapeExceptionClass, UnmarshalsWhatItMarshals) {
  std::unique_ptr<CORBA_Exception> sent(GetParam().factory());
  auto& cape = dynamic_cast<gat::CapeExceptionBody&>(*sent);
  cape.minus = -2147483647 - 1;
  cape.completed = CapeState1;
  cape.interfaceName = "";
  cape.methodName = "GetLine";
  cape.description = "line index past the end";
  cape.helpFile = "h";
  ORBostream out;
  sent->_marshal(out);
  ORBistream in(out.data(), out.size(), out.little_endian());
  std::unique_ptr<CORBA_Exception> received(GetParam().factory());
  received->_unmarshal(in);
  EXPECT_EQ(members_of(dynamic_cast<gat::CapeExceptionBody&>(*received)), members_of(cape));
}

INSTANTIATE_TEST_SUITE_P(AllSix, CapeExceptionClass, ::testing::ValuesIn(all_six), row_name);

TEST(CapeExceptionNarrow, NullAndSystemExceptionsGiveNull) {
  EXPECT_EQ(CapeBAD_PARAM::_narrow(nullptr), nullptr);
  CORBA_BAD_PARAM system;
  EXPECT_EQ(CapeBAD_PARAM::_narrow(&system), nullptr);
}

TEST(CapeExceptionRegistry, EachIdFindsItsDescription) {
  for (const ExceptionRow& row : all_six) {
    const std::string id = "IDL:" + row.name + ":1.0";
    const CORBA_Exception::Description* description = CORBA_Exception::Description::find(id.c_str());
    ASSERT_NE(description, nullptr) << id;
    EXPECT_STREQ(description->name(), row.name.c_str());
    EXPECT_EQ(description->parent(), &CORBA_UserException::_description);
  }
}
}  // namespace
}  // namespace gatstubs_test
