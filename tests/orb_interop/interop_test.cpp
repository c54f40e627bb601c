// Our client ORB against omniORB: every basic type, user and system exceptions,
// LOCATION_FORWARD, GIOP versions, corbaloc, transport failures, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "echo_proxy.h"
#include "orb/corba.h"
#include "orb/objects/binding.h"
#include "orb/wire/ior.h"
#include "servers.h"

namespace {
using namespace orbtest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The highest GIOP minor version this client will use. Tests take the minimum of this and the
// server's or the profile's version to get the one expected on the wire.
int client_giop_minor() { return CORBA_ORB::instance().options().max_giop_minor; }

// Runs `call` and returns the system exception it raised (fails the test if none).
template <class Call>
std::unique_ptr<CORBA_SystemException> system_exception_of(Call call) {
  // The caught object dies with its handler, so a clone is returned for the caller to inspect.
  // Exceptions other than system exceptions pass through to the test.
  try {
    call();
  } catch (const CORBA_SystemException& e) {
    return std::unique_ptr<CORBA_SystemException>(static_cast<CORBA_SystemException*>(e._clone()));
  }
  // ADD_FAILURE records the failure without leaving the function, so callers still get a null
  // pointer and must check it before they dereference it.
  ADD_FAILURE() << "no system exception raised";
  return nullptr;
}

// One omniORB server for every test of a suite (ctest runs each test in its own process).
class EchoServerTest : public ::testing::Test {
 protected:
  // The parameterized suites derived from this fixture inherit these two functions. GoogleTest
  // runs them once around each suite, and since server_ is one static, each suite replaces the
  // server the previous one released.
  static void SetUpTestSuite() { server_ = std::make_unique<EchoServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  // Each test parses the IOR anew, so it starts with its own proxy and not with one an earlier
  // test has used.
  void SetUp() override { echo_ = echo_from_string(server_->echo_ior()); }

  static std::unique_ptr<EchoServer> server_;
  Ref<Echo> echo_;
};
std::unique_ptr<EchoServer> EchoServerTest::server_;

// ---------------------------------------------------------------------------------------
// Values of each type, echoed.

struct EchoCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits and underscores.
  const char* name;
  // Does both the call and the comparison, which lets rows of different types share one table and
  // one test body.
  std::function<void(const Echo&)> check;
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

// Fills n values spread over the whole 32-bit range, negative ones included, so that a shifted or
// byte-swapped element shows up. The product is cut to 32 bits: i=0 gives 0, and i=1 gives
// 2654435761, which becomes -1640531535.
std::vector<CORBA_Long> iota_longs(std::size_t n) {
  std::vector<CORBA_Long> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<CORBA_Long>(i * 2654435761u);
  return v;
}

const std::vector<EchoCase>& echo_cases() {
  static const std::vector<EchoCase> cases = {
      {"long_min", [](const Echo& e) { EXPECT_EQ(e.echo_long(INT32_MIN), INT32_MIN); }},
      {"long_max", [](const Echo& e) { EXPECT_EQ(e.echo_long(INT32_MAX), INT32_MAX); }},
      {"long_minus_one", [](const Echo& e) { EXPECT_EQ(e.echo_long(-1), -1); }},
      {"ulong_max", [](const Echo& e) { EXPECT_EQ(e.echo_ulong(UINT32_MAX), UINT32_MAX); }},
      {"double_pi", [](const Echo& e) { EXPECT_EQ(e.echo_double(M_PI), M_PI); }},
      {"double_negative_zero", [](const Echo& e) { EXPECT_TRUE(std::signbit(e.echo_double(-0.0))); }},
      {"double_infinity",
       [](const Echo& e) { EXPECT_EQ(e.echo_double(-HUGE_VAL), -HUGE_VAL); }},
      {"double_denormal",
       [](const Echo& e) {
         // The smallest positive double has just its lowest bit set. Any flush to zero or
         // conversion on the way would lose it.
         const double tiny = std::numeric_limits<double>::denorm_min();
         EXPECT_EQ(e.echo_double(tiny), tiny);
       }},
      {"float", [](const Echo& e) { EXPECT_EQ(e.echo_float(-1.25e-3f), -1.25e-3f); }},
      {"float_max",
       [](const Echo& e) {
         EXPECT_EQ(e.echo_float(std::numeric_limits<float>::max()), std::numeric_limits<float>::max());
       }},
      {"boolean_true", [](const Echo& e) { EXPECT_EQ(e.echo_boolean(1), 1); }},
      {"boolean_false", [](const Echo& e) { EXPECT_EQ(e.echo_boolean(0), 0); }},
      {"octet_255", [](const Echo& e) { EXPECT_EQ(e.echo_octet(255), 255); }},
      {"octet_0", [](const Echo& e) { EXPECT_EQ(e.echo_octet(0), 0); }},
      {"string_empty", [](const Echo& e) { EXPECT_EQ(e.echo_string(""), ""); }},
      {"string_ascii", [](const Echo& e) { EXPECT_EQ(e.echo_string("hello, world"), "hello, world"); }},
      {"string_latin1", [](const Echo& e) { EXPECT_EQ(e.echo_string("caf\xe9 \xfc\xdf\xff"), "caf\xe9 \xfc\xdf\xff"); }},
      {"string_100k",
       [](const Echo& e) {
         // The comparison against a std::string covers the length as well as the characters, so a
         // truncated reply fails.
         const std::string big(100000, 'x');
         EXPECT_EQ(e.echo_string(big.c_str()), big);
       }},
      {"long_seq_empty", [](const Echo& e) { EXPECT_TRUE(e.echo_long_seq({}).empty()); }},
      {"long_seq_one", [](const Echo& e) { EXPECT_EQ(e.echo_long_seq({-7}), std::vector<CORBA_Long>{-7}); }},
      {"long_seq_million",
       [](const Echo& e) {
         // Four million bytes of elements, far more than a single socket read or write is likely
         // to move, so partial transfers get exercised in both directions.
         const std::vector<CORBA_Long> v = iota_longs(1000000);
         EXPECT_EQ(e.echo_long_seq(v), v);
       }},
      // The count is 4 bytes, so the doubles need alignment padding after it.
      {"double_seq",
       [](const Echo& e) {
         const std::vector<CORBA_Double> v = {1.5, -2.25, 1e300};
         EXPECT_EQ(e.echo_double_seq(v), v);
       }},
      {"double_seq_300k",
       [](const Echo& e) {
         std::vector<CORBA_Double> v(300000);
         // Many of these quotients, such as 1/7, have no finite binary form and fill the whole
         // mantissa. The exact comparison therefore needs every bit to come back.
         for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i) / 7.0;
         EXPECT_EQ(e.echo_double_seq(v), v);
       }},
      {"mixed_alignment",
       [](const Echo& e) {
         // Both out variables start with values the reply doesn't hold, so a match proves they
         // were written. In the request the double must sit on an 8-byte boundary after the single
         // octet, and a wrong padding would garble all that follows it. The server returns b + a,
         // here 0.5 + 3 = 3.5.
         CORBA_Long d_out = 0;
         std::string c_out;
         EXPECT_EQ(e.mixed(3, 0.5, "abc", -9, d_out, c_out), 3.5);
         EXPECT_EQ(d_out, -9);
         EXPECT_EQ(c_out, "abc");
       }},
      {"object_nil", [](const Echo& e) { EXPECT_EQ(e.echo_object(nullptr), nullptr); }},
      {"object_reference",
       [](const Echo& e) {
         Ref<CORBA_Object> back(e.echo_object(&e));
         // ASSERT returns from the lambda, which keeps the lines below from dereferencing a nil
         // reference.
         ASSERT_TRUE(back);
         // Compares the parts that identify and locate the object: type id, endpoint and object
         // key. The whole IOR isn't compared, because the server's ORB is free to encode the same
         // reference in another way.
         const orb::Ior& sent = e._binding()->ior();
         const orb::Ior& received = back->_binding()->ior();
         EXPECT_EQ(received.type_id, sent.type_id);
         ASSERT_FALSE(received.iiop_profiles().empty());
         EXPECT_EQ(received.iiop_profiles().at(0)->endpoint(), sent.iiop_profiles().at(0)->endpoint());
         EXPECT_EQ(received.iiop_profiles().at(0)->object_key, sent.iiop_profiles().at(0)->object_key);
         // The type id is registered here, so the reference arrives as an Echo proxy.
         EXPECT_NE(dynamic_cast<Echo*>(back.get()), nullptr);
       }},
  };
  return cases;
}

class EchoValues : public EchoServerTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoValues, ComeBackUnchanged) { GetParam().check(*echo_); }

// Rows show up as Types/EchoValues.ComeBackUnchanged/long_min and so on, so a single value can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Types, EchoValues, ::testing::ValuesIn(echo_cases()),
                         [](const ::testing::TestParamInfo<EchoCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Exceptions

TEST_F(EchoServerTest, UserExceptionArrivesWithItsMembers) {
  try {
    // The byte 0xE9 lies outside ASCII, so this also shows that string members of an exception
    // come through with all eight bits.
    echo_->raise_failure(-5, "caf\xe9");
    FAIL() << "no exception";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, -5);
    EXPECT_STREQ(f.reason.in(), "caf\xe9");
    EXPECT_STREQ(f._name(), "Failure");
  }
  // And it is a user exception like any other.
  EXPECT_THROW(echo_->raise_failure(1, ""), CORBA_UserException);
  // The connection stays usable after an exception reply.
  EXPECT_EQ(echo_->echo_long(8), 8);
}

// One row for each standard system exception: what the server is asked to raise and what must come
// back.
struct SystemExceptionCase {
  std::string name;
  CORBA_ULong minor;
  CORBA_CompletionStatus completed;
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const SystemExceptionCase& c, std::ostream* os) { *os << c.name; }

// ORB_STANDARD_SYSTEM_EXCEPTIONS applies the macro to each name in its list. The index gives every
// row its own minor code and cycles the completion status through 0, 1 and 2: the fifth row has
// index 4, minor 0x4f4d0004 and status 4 % 3 = 1. A name added to that list also needs an
// ORB_TEST_RAISE entry in the echo server, which otherwise answers BAD_PARAM with minor 0.
std::vector<SystemExceptionCase> system_exception_cases() {
  std::vector<SystemExceptionCase> cases;
  CORBA_ULong index = 0;
#define ORB_TEST_CASE(NAME)                                                                                  \
  cases.push_back({#NAME, 0x4f4d0000u + index, static_cast<CORBA_CompletionStatus>(index % 3)});           \
  ++index;
  ORB_STANDARD_SYSTEM_EXCEPTIONS(ORB_TEST_CASE)
#undef ORB_TEST_CASE
  return cases;
}

class SystemExceptions : public EchoServerTest, public ::testing::WithParamInterface<SystemExceptionCase> {};

TEST_P(SystemExceptions, ArriveWithMinorAndCompletionStatus) {
  const SystemExceptionCase& c = GetParam();
  // The status is sent as a number and cast back by the server, so both ORBs must number the
  // completion statuses alike.
  auto e = system_exception_of([&] { echo_->raise_system(c.name.c_str(), c.minor, c.completed); });
  ASSERT_NE(e, nullptr);
  // The repository id is built from the row's name. Together with the unique minor code it tells
  // the requested exception from the server's fallback BAD_PARAM, whose minor is 0.
  EXPECT_EQ(std::string(e->_repository_id()), "IDL:omg.org/CORBA/" + c.name + ":1.0");
  EXPECT_EQ(e->minor(), c.minor);
  EXPECT_EQ(e->completed(), c.completed);
  // The detail text must name the operation that failed, so that a log line can be traced to its
  // call.
  EXPECT_NE(e->detail().find("raise_system"), std::string::npos) << e->detail();
}

INSTANTIATE_TEST_SUITE_P(AllStandard, SystemExceptions, ::testing::ValuesIn(system_exception_cases()),
                         [](const ::testing::TestParamInfo<SystemExceptionCase>& info) { return info.param.name; });

// The parameterized test above looks at exceptions through their base class and repository id.
// This one checks that a handler for the specific C++ class catches them.
TEST_F(EchoServerTest, SystemExceptionIsRaisedAsItsOwnClass) {
  EXPECT_THROW(echo_->raise_system("TRANSIENT", 1, CORBA_COMPLETED_NO), CORBA_TRANSIENT);
  EXPECT_THROW(echo_->raise_system("BAD_PARAM", 1, CORBA_COMPLETED_NO), CORBA_BAD_PARAM);
}

// ---------------------------------------------------------------------------------------
// Forwarding, one-way, standard operations

TEST_F(EchoServerTest, LocationForwardIsFollowedAndRemembered) {
  Ref<Echo> forwarder = echo_from_string(server_->forwarder_ior());
  // The counter belongs to the server process and may have moved in earlier tests, so it is
  // compared with a starting value and not with zero.
  const unsigned long before = echo_->forwards();
  EXPECT_EQ(forwarder->echo_long(41), 41);
  // One forward for the first call. The second call below must leave the count unchanged, which
  // shows that the target was remembered.
  EXPECT_EQ(echo_->forwards(), before + 1);
  // The reference now goes straight to the forward target.
  EXPECT_EQ(forwarder->_binding()->current_target()->iiop_profiles().at(0)->object_key, echo_->_binding()->ior().iiop_profiles().at(0)->object_key);
  EXPECT_EQ(forwarder->echo_string("again"), "again");
  EXPECT_EQ(echo_->forwards(), before + 1);
  // A request with arguments of every alignment survives being re-sent.
  CORBA_Long d_out = 0;
  std::string c_out;
  // A new reference is needed here: the first one already knows its target and would send mixed()
  // there directly, with nothing to re-send.
  Ref<Echo> fresh = echo_from_string(server_->forwarder_ior());
  EXPECT_EQ(fresh->mixed(1, 2.5, "xyz", 77, d_out, c_out), 3.5);
  EXPECT_EQ(d_out, 77);
  EXPECT_EQ(c_out, "xyz");
}

TEST_F(EchoServerTest, OneWayRequestArrivesWithoutReply) {
  echo_->notify(1234);
  // A one-way request may be dispatched after the next call; wait a bounded time.
  const auto deadline = Clock::now() + 10s;
  while (echo_->last_notified() != 1234 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(echo_->last_notified(), 1234);
}

TEST_F(EchoServerTest, IsAAndNonExistentAskTheServer) {
  EXPECT_TRUE(echo_->_is_a(Echo::repository_id));
  EXPECT_TRUE(echo_->_is_a("IDL:omg.org/CORBA/Object:1.0"));
  EXPECT_FALSE(echo_->_is_a("IDL:OrbTest/Other:1.0"));
  EXPECT_FALSE(echo_->_non_existent());
  // The server runs but has no object under this key. _non_existent() must turn that answer into
  // true instead of raising an exception.
  CORBA_Object_var nobody = CORBA_ORB::instance().string_to_object(
      ("corbaloc::127.0.0.1:" + std::to_string(server_->port()) + "/Nobody").c_str());
  EXPECT_TRUE(nobody->_non_existent());
}

TEST_F(EchoServerTest, CorbalocReferenceIsNarrowedRemotely) {
  // Without a type id the result is a plain CORBA_Object, so _narrow() has to ask the server
  // whether it is an Echo before it can give a typed proxy.
  CORBA_Object_var plain = CORBA_ORB::instance().string_to_object(server_->echo_corbaloc().c_str());
  ASSERT_NE(plain.in(), nullptr);
  EXPECT_EQ(dynamic_cast<Echo*>(plain.in()), nullptr);  // no type id in a corbaloc
  Ref<Echo> echo(Echo::_narrow(plain));
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->echo_long(3), 3);
  // corbaloc's default IIOP version is 1.0.
  CORBA_MarshalOutBuffer_var request = echo->_create_request("ping", 1, CORBA::hash("ping"));
  EXPECT_EQ(request->data()[5], 0);
}

TEST_F(EchoServerTest, ManyThreadsShareTheEndpoint) {
  constexpr int threads = 8;
  constexpr int calls = 300;
  // Workers count mismatches here, and the test checks the sum once after the join. A single
  // expectation then reports them all.
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    // t is captured by value because the loop changes it while the threads run. Everything else is
    // captured by reference and outlives the workers, which are joined below.
    workers.emplace_back([&, t] {
      for (int i = 0; i < calls; ++i) {
        // Values never repeat between threads, as calls stays far below 100000: thread 2, call 5
        // sends 200005. A reply handed to the wrong thread is therefore seen as a wrong value.
        const CORBA_Long v = t * 100000 + i;
        if (echo_->echo_long(v) != v) ++wrong;
      }
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ---------------------------------------------------------------------------------------
// Transport failures

TEST(TransportFailure, RefusedConnectionIsTransientNamingTheEndpoint) {
  const std::string endpoint = "127.0.0.1:" + std::to_string(closed_port());
  CORBA_Object_var plain = CORBA_ORB::instance().string_to_object(("corbaloc:iiop:1.2@" + endpoint + "/Echo").c_str());
  // Creating the reference above doesn't have to contact anyone; _is_a() is the call that must
  // connect and fail.
  auto e = system_exception_of([&] { plain->_is_a(Echo::repository_id); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->_name(), "TRANSIENT");
  // NO is the right status because the connection was refused and the request never left, so a
  // caller may repeat it.
  EXPECT_EQ(e->completed(), CORBA_COMPLETED_NO);
  EXPECT_NE(e->detail().find(endpoint), std::string::npos) << e->detail();
  EXPECT_NE(e->detail().find("refused"), std::string::npos) << e->detail();
}

TEST(TransportFailure, UnreachableProfileIsSkippedForTheNextOne) {
  EchoServer server;
  const orb::Ior echo_ior = orb::parse_ior_string(server.echo_ior());
  // Copies the profile, so changing the port leaves the original IOR as it was. The copy keeps the
  // host and object key and differs just in where it points.
  orb::IiopProfile nobody = *echo_ior.iiop_profiles().at(0);
  nobody.port = closed_port();
  orb::Ior two_profiles = echo_ior;
  // The dead profile goes first, so the client must fail on it before it gets to the working one.
  two_profiles.profiles.insert(two_profiles.profiles.begin(), orb::TaggedProfile::of(nobody));
  Ref<Echo> echo = echo_from_string(orb::to_ior_string(two_profiles));
  EXPECT_EQ(echo->echo_long(31), 31);
  orb::Ior only_nobody = two_profiles;
  // Keeps the first profile, the dead one. With nothing left to fall back on, the failure must
  // reach the caller.
  only_nobody.profiles.resize(1);
  CORBA_Object_var unreachable = CORBA_ORB::instance().string_to_object(orb::to_ior_string(only_nobody).c_str());
  EXPECT_THROW(unreachable->_non_existent(), CORBA_TRANSIENT);
}

TEST(TransportFailure, ServerDyingDuringACallIsCommFailureMaybe) {
  EchoServer server;
  Ref<Echo> echo = echo_from_string(server.echo_ior());
  // Makes sure the connection is open and working, so the later failure comes from the kill and
  // not from connecting.
  ASSERT_EQ(echo->echo_long(1), 1);
  // Kills the server 300 ms into a call that would last 20 seconds, when the request has been sent
  // and its reply is still outstanding.
  std::thread killer([&] {
    std::this_thread::sleep_for(300ms);
    server.kill();
  });
  auto e = system_exception_of([&] { echo->sleep_ms(20000); });
  // Join before the first ASSERT: a failed one returns from the test, and destroying a thread that
  // is still joinable ends the process.
  killer.join();
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->_name(), "COMM_FAILURE");
  // MAYBE, because the request went out and no reply came: the client can't know whether the
  // server carried it out.
  EXPECT_EQ(e->completed(), CORBA_COMPLETED_MAYBE);
  // The pooled connection is gone; the next call finds nobody listening.
  auto next = system_exception_of([&] { echo->ping(); });
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next->_name(), "TRANSIENT");
}

TEST(TransportFailure, ServerGoneBetweenCallsIsTransient) {
  // Held by pointer so the test can stop the server halfway while the proxy and its connection
  // live on.
  auto server = std::make_unique<EchoServer>();
  Ref<Echo> echo = echo_from_string(server->echo_ior());
  ASSERT_EQ(echo->echo_long(1), 1);
  server.reset();
  // Gives the closing of the connection time to reach the client and leaves the connection idle
  // before the next call.
  std::this_thread::sleep_for(50ms);
  // The connection, idle for a while, is checked and found closed before any request
  // goes out on it: TRANSIENT NO.
  auto e = system_exception_of([&] { echo->ping(); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->_name(), "TRANSIENT");
  EXPECT_EQ(e->completed(), CORBA_COMPLETED_NO);
}

// Run with -ORBrequestTimeout (see CMakeLists.txt).
TEST_F(EchoServerTest, RequestTimeoutEndsTheCallAndTheLateReplyIsNeverTaken) {
  const long long timeout = CORBA_ORB::instance().options().request_timeout_ms;
  // Without the option there would be no time limit and the slow call below would simply succeed,
  // so the test stops here with a hint.
  ASSERT_GT(timeout, 0) << "run with -ORBrequestTimeout";
  const auto start = Clock::now();
  // The server sleeps three times as long as the client waits: with a timeout of 500 ms it answers
  // after 1500 ms.
  auto e = system_exception_of([&] { echo_->sleep_ms(static_cast<CORBA_ULong>(timeout * 3)); });
  const auto elapsed = Clock::now() - start;
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->_name(), "TIMEOUT");
  EXPECT_EQ(e->completed(), CORBA_COMPLETED_MAYBE);
  // Returning before the server could have answered shows that the timeout ended the call, not the
  // reply.
  EXPECT_LT(elapsed, std::chrono::milliseconds(timeout * 3));
  // The next request gets its own reply, not the late one of the slow call.
  EXPECT_EQ(echo_->echo_long(99), 99);
  // Waits until the slow call has surely finished on the server, then calls once more, so a late
  // reply can't pass for the new one either before or after it arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(timeout * 3));
  EXPECT_EQ(echo_->echo_long(100), 100);
}

// ---------------------------------------------------------------------------------------
// GIOP versions: the server's highest version against ours (-ORBgiopVersion).

class GiopVersions : public ::testing::TestWithParam<int> {};

TEST_P(GiopVersions, EveryPathWorksInTheNegotiatedVersion) {
  const int server_minor = GetParam();
  // Caps the server's own GIOP version, so the IOR it publishes offers no more than this.
  EchoServer server({"-ORBmaxGIOPVersion", "1." + std::to_string(server_minor)});
  Ref<Echo> echo = echo_from_string(server.echo_ior());
  // Both sides must settle on the lower version: a 1.1 server and a 1.2 client give 1.
  const int expected = std::min(server_minor, client_giop_minor());

  // Checks the version in the request and in the reply. The calls after it then run through
  // strings, sequences, exceptions and forwarding in that same version.
  const VersionedEcho five = echo_long_showing_versions(*echo, 5);
  EXPECT_EQ(five.request_minor, expected);
  EXPECT_EQ(five.reply_minor, expected);
  EXPECT_EQ(five.value, 5);

  EXPECT_EQ(echo->echo_string("caf\xe9"), "caf\xe9");
  const std::vector<CORBA_Double> doubles = {0.1, 0.2, 0.3};
  EXPECT_EQ(echo->echo_double_seq(doubles), doubles);
  // Large enough for the server to send it in fragments where the version allows.
  const std::vector<CORBA_Long> longs = iota_longs(1000000);
  EXPECT_EQ(echo->echo_long_seq(longs), longs);
  // 1.6 million bytes of doubles. Each element needs 8-byte alignment, which must also hold where
  // a large reply is split into fragments.
  std::vector<CORBA_Double> many_doubles(200000);
  for (std::size_t i = 0; i < many_doubles.size(); ++i) many_doubles[i] = 1.0 / static_cast<double>(i + 1);
  EXPECT_EQ(echo->echo_double_seq(many_doubles), many_doubles);
  EXPECT_THROW(echo->raise_failure(1, "x"), Failure);
  EXPECT_THROW(echo->raise_system("NO_PERMISSION", 3, CORBA_COMPLETED_YES), CORBA_NO_PERMISSION);
  // The LOCATION_FORWARD reply must be understood in each version, and the request sent again to
  // the target.
  Ref<Echo> forwarder = echo_from_string(server.forwarder_ior());
  EXPECT_EQ(forwarder->echo_long(12), 12);
  CORBA_Long d_out = 0;
  std::string c_out;
  // GIOP 1.2 aligns the request body to 8 bytes and earlier versions don't, so the padding before
  // the double can differ from one version to the next.
  EXPECT_EQ(echo->mixed(1, 2.0, "s", 4, d_out, c_out), 3.0);
  EXPECT_EQ(d_out, 4);
  EXPECT_EQ(c_out, "s");
}

// Covers server versions 1.0 to 1.2 against whatever version this run of the client is set to.
INSTANTIATE_TEST_SUITE_P(Server, GiopVersions, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "server_1_" + std::to_string(info.param);
                         });

// The server here is not limited, so the version written in the corbaloc URL is what caps the
// request. The call is marshalled by hand instead of through the Echo proxy, because the test
// needs to see the request buffer.
TEST(GiopVersionOfCorbaloc, ProfileVersionCapsTheRequestVersion) {
  EchoServer server;
  for (const std::string version : {"1.0", "1.1", "1.2"}) {
    SCOPED_TRACE(version);
    CORBA_Object_var obj = CORBA_ORB::instance().string_to_object(server.echo_corbaloc(version).c_str());
    CORBA_MarshalOutBuffer_var request = obj->_create_request("echo_long", 1, CORBA::hash("echo_long"));
    *request << CORBA_Long{6};
    // version[2] is the minor digit, so "1.1" gives '1' - '0' = 1. The client's own limit may
    // lower it further.
    EXPECT_EQ(request->data()[5], std::min(version[2] - '0', client_giop_minor()));
    CORBA_MarshalInBuffer_var reply = obj->_invoke(request);
    CORBA_Long v = 0;
    *reply >> v;
    EXPECT_EQ(v, 6);
  }
}

}  // namespace

namespace {
// Run with -ORBtraceLevel 2 (see CMakeLists.txt).
TEST(Trace, OneLinePerRequestAndHexDumpsOfMessages) {
  // At a lower level the hex dumps searched for below wouldn't be written, so the test stops with
  // a hint about the option.
  ASSERT_GE(CORBA_ORB::instance().options().trace_level, 2) << "run with -ORBtraceLevel 2";
  EchoServer server;
  Ref<Echo> echo = echo_from_string(server.echo_ior());
  ::testing::internal::CaptureStderr();
  echo->echo_long(7);
  // The second call fails on purpose, so the log holds a line for each kind of outcome.
  EXPECT_THROW(echo->raise_system("NO_PERMISSION", 1, CORBA_COMPLETED_NO), CORBA_NO_PERMISSION);
  const std::string log = ::testing::internal::GetCapturedStderr();
  const std::string endpoint = "127.0.0.1:" + std::to_string(server.port());
  // Matches just the fixed parts of the trace: operation, endpoint, outcome and unit. Sizes and
  // times change from run to run. Each check prints the whole log when it fails.
  EXPECT_NE(log.find("orb: echo_long " + endpoint + " request "), std::string::npos) << log;
  EXPECT_NE(log.find(" NO_EXCEPTION "), std::string::npos) << log;
  EXPECT_NE(log.find("orb: raise_system " + endpoint), std::string::npos) << log;
  EXPECT_NE(log.find(" SYSTEM_EXCEPTION "), std::string::npos) << log;
  EXPECT_NE(log.find(" us\n"), std::string::npos) << log;
  // The request's operation name shows in its dump.
  EXPECT_NE(log.find("GIOP 1.2 Request"), std::string::npos) << log;
  EXPECT_NE(log.find("GIOP 1.2 Reply"), std::string::npos) << log;
  EXPECT_NE(log.find("echo_long"), std::string::npos) << log;
}
}  // namespace
