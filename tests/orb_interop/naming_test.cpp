// Names resolved through omniNames: corbaname URLs, _bind_to_object, and the parser of
// stringified names.
#include <gtest/gtest.h>

#include <iostream>

#include "echo_proxy.h"
#include "orb/corba.h"
#include "orb/objects/naming.h"
#include "servers.h"

namespace {
using namespace orbtest;

// Writes a CosNaming::Name as the naming service expects it on the wire: the number of components,
// then an id and a kind string for each. "a.b/c" goes out as 2, "a", "b", "c" and an empty kind.
void write_name(ORBostream& out, const std::vector<orb::NameComponent>& name) {
  out << static_cast<CORBA_ULong>(name.size());
  for (const orb::NameComponent& c : name) out << c.id.c_str() << c.kind.c_str();
}

// Binds through our own ORB: NamingContext::bind_new_context and rebind.
void bind_new_context(const CORBA_Object& naming, const char* name) {
  CORBA_MarshalOutBuffer_var request = naming._create_request("bind_new_context", 1, CORBA::hash("bind_new_context"));
  write_name(*request, orb::parse_stringified_name(name));
  CORBA_MarshalInBuffer_var reply = naming._invoke(request);
  // The operation returns the new context, which must be read from the reply. The _var releases it
  // at the end, since the tests reach the context by name.
  CORBA_Object_var context = CORBA_Object::_read(*reply, nullptr);
  // A failed ASSERT leaves just this helper, not the SetUp() that called it.
  ASSERT_NE(context.in(), nullptr);
}

// Arguments must be written in the order of the IDL operation, name first and object second.
// Contexts along the path have to exist already, as rebind creates just the last component.
void rebind(const CORBA_Object& naming, const char* name, const CORBA_Object* obj) {
  CORBA_MarshalOutBuffer_var request = naming._create_request("rebind", 1, CORBA::hash("rebind"));
  write_name(*request, orb::parse_stringified_name(name));
  *request << obj;
  CORBA_MarshalInBuffer_var reply = naming._invoke(request);
}

// The servers are plain members, so each test gets a fresh naming service and echo server. Binding
// "test" in SetUp() would otherwise fail from the second test on, because bind_new_context refuses
// a name already bound.
class NamingService : public ::testing::Test {
 protected:
  void SetUp() override {
    CORBA_Object_var naming = CORBA_ORB::instance().string_to_object(names_.corbaloc().c_str());
    echo_ = echo_from_string(echo_server_.echo_ior());
    // The context must come before the object placed in it. "test/echo.obj" has two components,
    // "test" and "echo" with kind "obj"; "plain" sits directly in the root context.
    bind_new_context(*naming, "test");
    rebind(*naming, "test/echo.obj", echo_.get());
    rebind(*naming, "plain", echo_.get());
  }
  // Without a key before the '#', a corbaname URL means the default key, NameService. The part
  // after it is the stringified name to resolve there.
  std::string corbaname(const std::string& name) const {
    return "corbaname::127.0.0.1:" + std::to_string(names_.port()) + "#" + name;
  }
  // An ORB whose NameService is this omniNames.
  CORBA_ORB orb_with_name_service() const {
    // The service's port differs from test to test, so the reference goes into a separate ORB's
    // options and the shared instance stays untouched.
    orb::Options options;
    options.initial_references["NameService"] = names_.corbaloc();
    return CORBA_ORB(options, std::cout, std::clog, std::cerr);
  }

  NamingServer names_;
  EchoServer echo_server_;
  // Declared last and so destroyed first: the proxy is released before the servers go down.
  Ref<Echo> echo_;
};

TEST_F(NamingService, CorbanameResolvesNestedAndTopLevelNames) {
  for (const char* name : {"test/echo.obj", "plain"}) {
    SCOPED_TRACE(name);
    Ref<Echo> found = echo_from_string(corbaname(name));
    EXPECT_EQ(found->echo_long(17), 17);
  }
}

TEST_F(NamingService, CorbanameWithoutNameIsTheNamingContext) {
  CORBA_Object_var context = CORBA_ORB::instance().string_to_object(
      ("corbaname::127.0.0.1:" + std::to_string(names_.port())).c_str());
  // With no name there is nothing to resolve, so the URL yields the root context itself.
  ASSERT_NE(context.in(), nullptr);
  EXPECT_TRUE(context->_is_a("IDL:omg.org/CosNaming/NamingContext:1.0"));
}

TEST_F(NamingService, CorbanameOfAnUnboundNameIsBadParamNamingIt) {
  // Uses try and catch because the detail text is examined too: it must repeat the name that
  // wasn't found.
  try {
    CORBA_Object_var obj = CORBA_ORB::instance().string_to_object(corbaname("test/missing.obj").c_str());
    FAIL() << "resolved an unbound name";
  } catch (const CORBA_BAD_PARAM& e) {
    EXPECT_NE(e.detail().find("test/missing.obj"), std::string::npos) << e.detail();
  }
}

TEST_F(NamingService, BindToObjectThroughTheInitialReference) {
  CORBA_ORB orb = orb_with_name_service();
  // With a null host, the lookup starts from the NameService reference of the ORB passed last.
  Ref<CORBA_Object> found(CORBA_Object::_bind_to_object(Echo::repository_id, "test/echo.obj", nullptr, nullptr, &orb));
  ASSERT_TRUE(found);
  Ref<Echo> echo(Echo::_narrow(found.get()));
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->echo_long(5), 5);
}

TEST_F(NamingService, BindToObjectThroughAHostName) {
  const std::string host = "127.0.0.1:" + std::to_string(names_.port());
  // Here the host string says where the naming service is, and no ORB with a configured
  // NameService is passed.
  Ref<CORBA_Object> found(CORBA_Object::_bind_to_object(Echo::repository_id, "plain", host.c_str(), nullptr, nullptr));
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->_is_a(Echo::repository_id));
}

// Covers three ways to find nothing: a name missing at the top level, one missing inside an
// existing context, and a bound object of another type. All give nil, whereas a corbaname URL with
// an unbound name raises BAD_PARAM.
TEST_F(NamingService, BindToObjectGivesNilForUnboundNameOrOtherType) {
  CORBA_ORB orb = orb_with_name_service();
  EXPECT_EQ(CORBA_Object::_bind_to_object(Echo::repository_id, "nobody", nullptr, nullptr, &orb), nullptr);
  EXPECT_EQ(CORBA_Object::_bind_to_object(Echo::repository_id, "test/nobody", nullptr, nullptr, &orb), nullptr);
  EXPECT_EQ(CORBA_Object::_bind_to_object("IDL:OrbTest/Other:1.0", "plain", nullptr, nullptr, &orb), nullptr);
}

TEST(NamingServiceDown, BindToObjectIsTransient) {
  orb::Options options;
  // No one listens on this port. A service that can't be reached must raise TRANSIENT, so callers
  // can tell it from a name that isn't bound, which gives nil.
  options.initial_references["NameService"] = "corbaloc::127.0.0.1:" + std::to_string(closed_port()) + "/NameService";
  CORBA_ORB orb(options, std::cout, std::clog, std::cerr);
  EXPECT_THROW(CORBA_Object::_bind_to_object(Echo::repository_id, "x", nullptr, nullptr, &orb), CORBA_TRANSIENT);
}

struct NameCase {
  const char* name;
  const char* text;
  std::vector<orb::NameComponent> expected;  // empty: malformed
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class StringifiedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StringifiedNames, Parse) {
  const NameCase& c = GetParam();
  // An empty list can mark malformed text because no valid row has zero components; the empty
  // string itself counts as malformed.
  if (c.expected.empty()) {
    EXPECT_THROW(orb::parse_stringified_name(c.text), CORBA_BAD_PARAM);
    return;
  }
  const std::vector<orb::NameComponent> parsed = orb::parse_stringified_name(c.text);
  // Stops on a size mismatch, since the loop indexes both vectors by the parsed size.
  ASSERT_EQ(parsed.size(), c.expected.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    EXPECT_EQ(parsed[i].id, c.expected[i].id) << i;
    EXPECT_EQ(parsed[i].kind, c.expected[i].kind) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ins, StringifiedNames,
    ::testing::Values(NameCase{"id_only", "a", {{"a", ""}}}, NameCase{"id_kind", "a.b", {{"a", "b"}}},
                      NameCase{"kind_only", ".b", {{"", "b"}}},
                      NameCase{"path", "x.y/z/w.v", {{"x", "y"}, {"z", ""}, {"w", "v"}}},
                      NameCase{"escapes", "a\\/b\\.c.d\\\\", {{"a/b.c", "d\\"}}},
                      NameCase{"empty", "", {}}, NameCase{"empty_component", "a//b", {}},
                      NameCase{"trailing_slash", "a/", {}}, NameCase{"two_dots", "a.b.c", {}},
                      NameCase{"dangling_escape", "a\\", {}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
