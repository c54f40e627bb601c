// The transport against a peer that answers with crafted bytes. Each case names the
// outcome: a correct result, or the system exception and completion status, within a
// bounded time. Run with -ORBrequestTimeout 1500 -ORBmaxMessageSize 4194304
// -ORBconnectTimeout 500.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crafted_peer.h"
#include "echo_proxy.h"
#include "orb/corba.h"
#include "orb/transport/connection_pool.h"
#include "orb/wire/ior.h"

namespace {
using namespace orbtest;
using namespace std::chrono_literals;

constexpr std::uint8_t Reply = 1, CloseConnection = 5, MessageError = 6, Fragment = 7;
constexpr std::uint32_t NoException = 0, UserException = 1, SystemException = 2, LocationForward = 3,
                        NeedsAddressingMode = 5;

// Answers each request on the connection with what `reply` makes of it.
ConnectionScript answer_each(std::function<Bytes(const ReceivedRequest&)> reply) {
  return [reply](PeerConnection& c) {
    while (auto request = c.next_request()) c.send(reply(*request));
  };
}

// Answers the first request with the messages `replies` makes, then waits for the close.
ConnectionScript answer_once(std::function<std::vector<Bytes>(const ReceivedRequest&)> replies) {
  return [replies](PeerConnection& c) {
    if (auto request = c.next_request()) {
      for (const Bytes& m : replies(*request)) c.send(m);
      c.wait_for_close();
    }
  };
}

Bytes long_reply(const ReceivedRequest& r, std::int32_t v) {
  return MessageBuilder(r.minor, true, Reply).reply_header(r.request_id, NoException).ulong(static_cast<std::uint32_t>(v)).finish();
}

struct PeerCase {
  const char* name;
  int minor;  // the IIOP version of the peer's reference
  std::vector<ConnectionScript> scripts;
  std::function<void(const Echo&)> call;  // what the client does, with its checks
  const char* exception = nullptr;        // the system exception `call` must raise, if any
  CORBA_CompletionStatus completed = CORBA_COMPLETED_NO;
  const char* detail = "";  // text the exception's detail must contain
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }

// A LongSeq of 0..7 split into three messages (non-final ones 8-byte multiples in 1.2).
std::vector<Bytes> fragmented_long_seq(const ReceivedRequest& r) {
  const bool v12 = r.minor >= 2;
  MessageBuilder first(r.minor, true, Reply, true);
  first.reply_header(r.request_id, NoException).ulong(8).ulong(0).ulong(1).ulong(2);
  MessageBuilder second(r.minor, true, Fragment, true);
  if (v12) second.ulong(r.request_id);
  second.ulong(3).ulong(4).ulong(5).ulong(6);
  MessageBuilder third(r.minor, true, Fragment, false);
  if (v12) third.ulong(r.request_id);
  third.ulong(7);
  return {first.finish(), second.finish(), third.finish()};
}

const std::vector<CORBA_Long> zero_to_seven = {0, 1, 2, 3, 4, 5, 6, 7};

std::vector<PeerCase> peer_cases() {
  std::vector<PeerCase> cases;
  cases.push_back({"fragmented_reply_1_2", 2, {answer_once(fragmented_long_seq)},
                   [](const Echo& e) { EXPECT_EQ(e.echo_long_seq({1}), zero_to_seven); }});
  cases.push_back({"fragmented_reply_1_1", 1, {answer_once(fragmented_long_seq)},
                   [](const Echo& e) { EXPECT_EQ(e.echo_long_seq({1}), zero_to_seven); }});
  cases.push_back({"big_endian_reply", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{
                         MessageBuilder(r.minor, false, Reply).reply_header(r.request_id, NoException).dbl(-2.5).finish()};
                   })},
                   [](const Echo& e) { EXPECT_EQ(e.echo_double(1.0), -2.5); }});
  cases.push_back({"big_endian_reply_1_0", 0,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{MessageBuilder(0, false, Reply)
                                                   .reply_header(r.request_id, NoException)
                                                   .ulong(0xfffffffe)
                                                   .finish()};
                   })},
                   [](const Echo& e) { EXPECT_EQ(e.echo_long(1), -2); }});
  cases.push_back({"close_connection", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{MessageBuilder(r.minor, true, CloseConnection).finish()};
                   })},
                   [](const Echo& e) { e.ping(); }, "TRANSIENT", CORBA_COMPLETED_NO, "CloseConnection"});
  cases.push_back({"message_error", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{MessageBuilder(r.minor, true, MessageError).finish()};
                   })},
                   [](const Echo& e) { e.ping(); }, "COMM_FAILURE", CORBA_COMPLETED_NO, "MessageError"});
  cases.push_back({"truncated_reply", 2,
                   {[](PeerConnection& c) {
                     if (auto r = c.next_request()) {
                       Bytes m = MessageBuilder(r->minor, true, Reply).reply_header(r->request_id, NoException).finish(64);
                       c.send(m);  // 64 body bytes announced, 12 sent, then the close
                     }
                   }},
                   [](const Echo& e) { e.echo_long(1); }, "COMM_FAILURE", CORBA_COMPLETED_MAYBE, "closed"});
  cases.push_back({"sequence_count_beyond_message", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{MessageBuilder(r.minor, true, Reply)
                                                   .reply_header(r.request_id, NoException)
                                                   .ulong(1000000000)
                                                   .ulong(1)
                                                   .ulong(2)
                                                   .finish()};
                   })},
                   [](const Echo& e) { e.echo_long_seq({}); }, "MARSHAL", CORBA_COMPLETED_NO, "1000000000"});
  cases.push_back({"message_over_size_limit", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     // Announces 1 GiB; the client must refuse it before allocating anything.
                     return std::vector<Bytes>{MessageBuilder(r.minor, true, Reply)
                                                   .reply_header(r.request_id, NoException)
                                                   .finish(1u << 30)};
                   })},
                   [](const Echo& e) { e.ping(); }, "IMP_LIMIT", CORBA_COMPLETED_MAYBE, "-ORBmaxMessageSize"});
  // A sequence of a million longs whose fragments go on past the limit: refused while
  // the reply is read, when the fragment that passes it comes in.
  cases.push_back({"fragments_over_size_limit", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     std::vector<Bytes> messages;
                     MessageBuilder first(r.minor, true, Reply, true);
                     messages.push_back(first.reply_header(r.request_id, NoException).ulong(1000000).ulong(0).finish());
                     for (int i = 0; i < 6; ++i) {
                       MessageBuilder f(r.minor, true, Fragment, true);
                       f.ulong(r.request_id).raw(Bytes(1 << 20, 0));
                       messages.push_back(f.finish());
                     }
                     return messages;
                   })},
                   [](const Echo& e) { e.echo_long_seq({}); }, "IMP_LIMIT", CORBA_COMPLETED_MAYBE, "-ORBmaxMessageSize"});
  cases.push_back({"never_answers", 2, {[](PeerConnection& c) { c.next_request(); c.wait_for_close(); }},
                   [](const Echo& e) { e.ping(); }, "TIMEOUT", CORBA_COMPLETED_MAYBE, "-ORBrequestTimeout"});
  cases.push_back({"reply_for_another_request", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     ReceivedRequest other = r;
                     other.request_id += 1000;
                     return std::vector<Bytes>{long_reply(other, 1)};
                   })},
                   [](const Echo& e) { e.echo_long(1); }, "COMM_FAILURE", CORBA_COMPLETED_MAYBE, "request id"});
  cases.push_back({"not_giop", 2,
                   {answer_once([](const ReceivedRequest&) {
                     return std::vector<Bytes>{Bytes{'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '4', '0', '0'}};
                   })},
                   [](const Echo& e) { e.ping(); }, "MARSHAL", CORBA_COMPLETED_MAYBE, "magic"});
  cases.push_back({"unknown_reply_status", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{MessageBuilder(r.minor, true, Reply).reply_header(r.request_id, 9).finish()};
                   })},
                   [](const Echo& e) { e.ping(); }, "MARSHAL", CORBA_COMPLETED_MAYBE, "status 9"});
  cases.push_back({"unknown_user_exception", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{MessageBuilder(r.minor, true, Reply)
                                                   .reply_header(r.request_id, UserException)
                                                   .string("IDL:Nobody/Knows:1.0")
                                                   .finish()};
                   })},
                   [](const Echo& e) { e.ping(); }, "UNKNOWN", CORBA_COMPLETED_YES, "IDL:Nobody/Knows:1.0"});
  cases.push_back({"system_exception_with_bad_completion", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     return std::vector<Bytes>{MessageBuilder(r.minor, true, Reply)
                                                   .reply_header(r.request_id, SystemException)
                                                   .string("IDL:omg.org/CORBA/BAD_PARAM:1.0")
                                                   .ulong(1)
                                                   .ulong(7)
                                                   .finish()};
                   })},
                   [](const Echo& e) { e.ping(); }, "MARSHAL", CORBA_COMPLETED_MAYBE, "completion status 7"});
  cases.push_back({"fragment_missing", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     MessageBuilder first(r.minor, true, Reply, true);
                     first.reply_header(r.request_id, NoException).ulong(0).ulong(0);
                     return std::vector<Bytes>{first.finish(), long_reply(r, 1)};
                   })},
                   [](const Echo& e) { e.ping(); }, "MARSHAL", CORBA_COMPLETED_MAYBE, "Fragment"});
  cases.push_back({"fragment_of_another_request", 2,
                   {answer_once([](const ReceivedRequest& r) {
                     MessageBuilder first(r.minor, true, Reply, true);
                     first.reply_header(r.request_id, NoException).ulong(0).ulong(0);
                     MessageBuilder next(r.minor, true, Fragment, false);
                     next.ulong(r.request_id + 1).ulong(0);
                     return std::vector<Bytes>{first.finish(), next.finish()};
                   })},
                   [](const Echo& e) { e.ping(); }, "MARSHAL", CORBA_COMPLETED_MAYBE, "request id"});
  // Forwards every request back to the peer itself: the hop bound ends it.
  cases.push_back({"endless_location_forward", 2,
                   {answer_each([](const ReceivedRequest& r) {
                     orb::IiopProfile self;
                     self.major = 1;
                     self.minor = 2;
                     self.host = "127.0.0.1";
                     self.port = r.peer_port;
                     self.object_key = {'P', 'e', 'e', 'r'};
                     orb::Ior ior;
                     ior.type_id = Echo::repository_id;
                     ior.profiles.push_back(orb::TaggedProfile::of(self));
                     ORBostream cdr(true);
                     orb::write_ior(cdr, ior);
                     MessageBuilder m(r.minor, true, Reply);
                     m.reply_header(r.request_id, LocationForward);
                     // The IOR was written from offset 0; the reply body is 8-aligned too.
                     return m.raw(Bytes(cdr.data(), cdr.data() + cdr.size())).finish();
                   })},
                   [](const Echo& e) { e.ping(); }, "IMP_LIMIT", CORBA_COMPLETED_NO, "LOCATION_FORWARD"});
  cases.push_back({"needs_addressing_mode", 2,
                   {answer_each([](const ReceivedRequest& r) {
                     // Asks for ReferenceAddr, then answers what it got.
                     if (r.addressing != 2) {
                       return MessageBuilder(r.minor, true, Reply)
                           .reply_header(r.request_id, NeedsAddressingMode)
                           .ushort(2)
                           .finish();
                     }
                     return long_reply(r, 4242);
                   })},
                   [](const Echo& e) { EXPECT_EQ(e.echo_long(1), 4242); }});
  cases.push_back({"reconnects_after_close_while_idle", 2,
                   {[](PeerConnection& c) {
                      if (auto r = c.next_request()) c.send(long_reply(*r, 1));
                      c.send(MessageBuilder(2, true, CloseConnection).finish());
                    },
                    answer_each([](const ReceivedRequest& r) { return long_reply(r, 2); })},
                   [](const Echo& e) {
                     EXPECT_EQ(e.echo_long(0), 1);
                     std::this_thread::sleep_for(100ms);  // the CloseConnection arrives while idle
                     EXPECT_EQ(e.echo_long(0), 2);
                   }});
  cases.push_back({"resends_when_a_pooled_connection_closes", 2,
                   {[](PeerConnection& c) {
                      if (auto r = c.next_request()) c.send(long_reply(*r, 1));
                      // The server drops the idle connection just as the next request comes.
                      if (c.next_request()) c.send(MessageBuilder(2, true, CloseConnection).finish());
                    },
                    answer_each([](const ReceivedRequest& r) { return long_reply(r, 2); })},
                   [](const Echo& e) {
                     EXPECT_EQ(e.echo_long(0), 1);
                     EXPECT_EQ(e.echo_long(0), 2);
                   }});
  return cases;
}

class CraftedReplies : public ::testing::TestWithParam<PeerCase> {};

TEST_P(CraftedReplies, GiveTheNamedOutcomeInBoundedTime) {
  const PeerCase& c = GetParam();
  CraftedPeer peer(c.scripts);
  CORBA_Object_var obj = CORBA_ORB::instance().string_to_object(peer.corbaloc(c.minor).c_str());
  Echo echo;  // a proxy set up by hand: narrowing would send an _is_a first
  echo._binding(obj->_binding());
  const auto start = std::chrono::steady_clock::now();
  if (c.exception == nullptr) {
    c.call(echo);
  } else {
    try {
      c.call(echo);
      ADD_FAILURE() << "no exception";
    } catch (const CORBA_SystemException& e) {
      EXPECT_STREQ(e._name(), c.exception) << e.detail();
      EXPECT_EQ(e.completed(), c.completed) << e.detail();
      EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

INSTANTIATE_TEST_SUITE_P(Peer, CraftedReplies, ::testing::ValuesIn(peer_cases()),
                         [](const ::testing::TestParamInfo<PeerCase>& info) { return info.param.name; });

TEST(CraftedReplies, ReconnectingIsOneNewConnection) {
  CraftedPeer peer({[](PeerConnection& c) {
                      if (auto r = c.next_request()) c.send(long_reply(*r, 1));
                      if (c.next_request()) c.send(MessageBuilder(2, true, CloseConnection).finish());
                    },
                    answer_each([](const ReceivedRequest& r) { return long_reply(r, 2); })});
  CORBA_Object_var obj = CORBA_ORB::instance().string_to_object(peer.corbaloc(2).c_str());
  Echo echo;
  echo._binding(obj->_binding());
  EXPECT_EQ(echo.echo_long(0), 1);
  EXPECT_EQ(echo.echo_long(0), 2);
  EXPECT_EQ(echo.echo_long(0), 2);
  EXPECT_EQ(peer.connections(), 2);
}

}  // namespace

namespace {
// ---------------------------------------------------------------------------------------
// What the client writes: the request header of each version, the CodeSets context the
// target's code sets call for, and arguments starting 8-aligned in every version.

struct LayoutCase {
  const char* name;
  int minor;
  std::optional<orb::CodeSetsInfo> server_code_sets;
  std::uint32_t expected_char = 0;  // 0: no CodeSets context expected
  std::uint32_t expected_wchar = 0;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

orb::CodeSetsInfo code_sets(std::uint32_t char_native, std::vector<CORBA_ULong> char_conversions,
                            std::uint32_t wchar_native) {
  orb::CodeSetsInfo info;
  info.for_char.native_code_set = char_native;
  info.for_char.conversion_code_sets = std::move(char_conversions);
  info.for_wchar.native_code_set = wchar_native;
  return info;
}

constexpr std::uint32_t latin1 = 0x00010001, utf8 = 0x05010001, utf16 = 0x00010109, ucs4 = 0x00010106;

// A reference to the peer: one IIOP 1.`minor` profile with `key` and the server's code sets.
CORBA_Object_var peer_reference(std::uint16_t port, int minor, const std::string& key,
                                std::optional<orb::CodeSetsInfo> server_code_sets,
                                CORBA_ORB& orb = CORBA_ORB::instance()) {
  orb::IiopProfile profile;
  profile.minor = static_cast<std::uint8_t>(minor);
  profile.host = "127.0.0.1";
  profile.port = port;
  profile.object_key.assign(key.begin(), key.end());
  profile.code_sets = std::move(server_code_sets);
  orb::Ior ior;
  ior.type_id = Echo::repository_id;
  ior.profiles.push_back(orb::TaggedProfile::of(profile));
  return orb.string_to_object(orb::to_ior_string(ior).c_str());
}

class RequestLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RequestLayout, HeaderCodeSetsAndAlignedArguments) {
  const LayoutCase& c = GetParam();
  std::mutex mutex;
  std::optional<ReceivedRequest> seen;
  CraftedPeer peer({answer_each([&](const ReceivedRequest& r) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      seen = r;
    }
    return MessageBuilder(r.minor, true, Reply).reply_header(r.request_id, NoException).dbl(0.5).ulong(9).string("zz").finish();
  })});
  CORBA_Object_var obj = peer_reference(peer.port(), c.minor, c.name, c.server_code_sets);  // keys of several lengths
  auto* echo = dynamic_cast<Echo*>(obj.in());
  ASSERT_NE(echo, nullptr);

  CORBA_Long d_out = 0;
  std::string c_out;
  EXPECT_EQ(echo->mixed(7, 0.25, "ab", -3, d_out, c_out), 0.5);
  EXPECT_EQ(d_out, 9);
  EXPECT_EQ(c_out, "zz");

  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->minor, std::min(c.minor, CORBA_ORB::instance().options().max_giop_minor));
  EXPECT_EQ(seen->operation, "mixed");
  EXPECT_TRUE(seen->response_expected);
  EXPECT_EQ(seen->arguments_offset % 8, 0u);
  const bool context_expected = c.expected_char != 0 && seen->minor >= 1;
  EXPECT_EQ(seen->service_contexts, context_expected ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{});
  if (context_expected) {
    EXPECT_EQ(seen->char_code_set, c.expected_char);
    EXPECT_EQ(seen->wchar_code_set, c.expected_wchar);
  }
  // octet 7, padding to 8, double 0.25, string "ab", long -3: alignment from the arguments' start.
  const Bytes expected = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xd0, 0x3f, 3, 0, 0, 0, 'a', 'b', 0, 0, 0xfd, 0xff, 0xff, 0xff};
  EXPECT_EQ(seen->arguments, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, RequestLayout,
    ::testing::Values(LayoutCase{"giop_1_0", 0, std::nullopt},
                      LayoutCase{"giop_1_1_without_code_sets", 1, std::nullopt},
                      LayoutCase{"giop_1_1_latin1_server", 1, code_sets(latin1, {utf8}, utf16), latin1, utf16},
                      LayoutCase{"giop_1_2_without_code_sets", 2, std::nullopt},
                      LayoutCase{"giop_1_2_utf8_server_converting_latin1", 2, code_sets(utf8, {latin1}, utf16), latin1,
                                 utf16},
                      LayoutCase{"giop_1_2_utf8_only_server", 2, code_sets(utf8, {}, ucs4), utf8, ucs4}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The CodeSets context goes out on the first request of each connection (GIOP
// negotiates code sets once per connection), or with -ORBcodeSetsOncePerConnection 0
// on every request. The peer sees three connections: the first held while a second
// call opens another beside it in the pool, and after the second closes with
// CloseConnection, one made anew.
struct CodeSetsCase {
  const char* name;
  std::optional<bool> once_per_connection;  // none: the ORB's default
  std::vector<std::uint32_t> first_context;   // the service contexts of a connection's first request
  std::vector<std::uint32_t> later_context;   // and of its second
};
void PrintTo(const CodeSetsCase& c, std::ostream* os) { *os << c.name; }

class CodeSetsPerConnection : public ::testing::TestWithParam<CodeSetsCase> {};

TEST_P(CodeSetsPerConnection, GoOutAsConfigured) {
  std::mutex mutex;
  std::vector<std::vector<std::vector<std::uint32_t>>> contexts(3);  // per connection, per request
  auto answer = [&](int connection, PeerConnection& c, std::int32_t value) {
    auto r = c.next_request();
    if (!r) return false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      contexts[static_cast<std::size_t>(connection)].push_back(r->service_contexts);
    }
    return c.send(long_reply(*r, value));
  };
  const CraftedPeer* self = nullptr;
  CraftedPeer peer({[&](PeerConnection& c) {
                      // The first call's first request is held until the second call has
                      // connected beside it; then two answers, and this connection closes.
                      auto r = c.next_request();
                      if (!r || !self->connection_waiting(10000)) return;
                      {
                        std::lock_guard<std::mutex> lock(mutex);
                        contexts[0].push_back(r->service_contexts);
                      }
                      if (c.send(long_reply(*r, 1))) answer(0, c, 1);
                    },
                    [&](PeerConnection& c) {
                      if (answer(1, c, 2) && answer(1, c, 2)) c.send(MessageBuilder(2, true, CloseConnection).finish());
                    },
                    [&](PeerConnection& c) {
                      while (answer(2, c, 3)) {
                      }
                    }});
  self = &peer;
  orb::Options options = CORBA_ORB::instance().options();
  options.code_sets_once_per_connection =
      GetParam().once_per_connection.value_or(orb::Options{}.code_sets_once_per_connection);
  CORBA_ORB orb(options, std::cout, std::clog, std::cerr);
  CORBA_Object_var obj = peer_reference(peer.port(), 2, "K", code_sets(latin1, {utf8}, utf16), orb);
  auto* echo = dynamic_cast<Echo*>(obj.in());
  ASSERT_NE(echo, nullptr);

  std::vector<CORBA_Long> on_first;
  std::thread first([&] {
    on_first.push_back(echo->echo_long(0));
    on_first.push_back(echo->echo_long(0));
  });
  while (peer.connections() < 1) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(echo->echo_long(0), 2);  // a connection of its own: the first is busy
  first.join();
  EXPECT_EQ(on_first, (std::vector<CORBA_Long>{1, 1}));
  // The first connection may have gone back to the pool after the second, an
  // instant ago; the pool looks for a peer's close only on connections idle for
  // more than a moment, and would otherwise send on the closed one.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(echo->echo_long(0), 2);    // the second again; the peer has closed the first
  std::this_thread::sleep_for(100ms);  // the second's CloseConnection arrives while idle
  EXPECT_EQ(echo->echo_long(0), 3);
  EXPECT_EQ(echo->echo_long(0), 3);

  std::lock_guard<std::mutex> lock(mutex);
  const CodeSetsCase& c = GetParam();
  for (const auto& connection : contexts) {
    EXPECT_EQ(connection, (std::vector<std::vector<std::uint32_t>>{c.first_context, c.later_context}));
  }
  EXPECT_EQ(peer.connections(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    RequestLayout, CodeSetsPerConnection,
    ::testing::Values(CodeSetsCase{"once_per_connection_by_default", std::nullopt, {1}, {}},
                      CodeSetsCase{"once_per_connection", true, {1}, {}},
                      CodeSetsCase{"on_each_request", false, {1}, {1}}),
    [](const ::testing::TestParamInfo<CodeSetsCase>& info) { return std::string(info.param.name); });

// A listener whose accept queue is full drops further connection attempts unanswered.
TEST(ConnectTimeout, UnansweredConnectIsTransientWithinTheTimeout) {
  const long long timeout = CORBA_ORB::instance().options().connect_timeout_ms;
  ASSERT_LE(timeout, 2000) << "run with a short -ORBconnectTimeout";
  const UnansweringListener blackhole;
  const std::string endpoint = "127.0.0.1:" + std::to_string(blackhole.port());
  CORBA_Object_var obj = CORBA_ORB::instance().string_to_object(("corbaloc:iiop:1.2@" + endpoint + "/X").c_str());
  const auto start = std::chrono::steady_clock::now();
  try {
    obj->_non_existent();
    ADD_FAILURE() << "connected";
  } catch (const CORBA_TRANSIENT& e) {
    EXPECT_EQ(e.completed(), CORBA_COMPLETED_NO);
    EXPECT_NE(e.detail().find(endpoint), std::string::npos) << e.detail();
    EXPECT_NE(e.detail().find("no answer within"), std::string::npos) << e.detail();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(timeout - 50));
  EXPECT_LT(elapsed, std::chrono::milliseconds(timeout) + 5s);
}
}  // namespace

namespace {
// ---------------------------------------------------------------------------------------
// Connection attempts: every distinct address of a reference gets its try; connecting
// again to one already tried is bounded (8 repeats per request).

struct AttemptsCase {
  const char* name;
  std::vector<std::uint16_t> (*closed)();  // the refusing addresses, in order, before the peer's
  bool peer_last;                          // the peer's own address ends the list
  const char* detail;                      // of the CORBA_TRANSIENT raised, when the call fails
};
void PrintTo(const AttemptsCase& c, std::ostream* os) { *os << c.name; }

class ConnectAttempts : public ::testing::TestWithParam<AttemptsCase> {};

TEST_P(ConnectAttempts, ReachEveryDistinctAddressAndBoundRepeats) {
  const AttemptsCase& c = GetParam();
  CraftedPeer peer({answer_each([](const ReceivedRequest& r) { return long_reply(r, 1); })});
  std::string reference = "corbaloc:";
  for (const std::uint16_t port : c.closed()) reference += "iiop:1.2@127.0.0.1:" + std::to_string(port) + ",";
  if (c.peer_last) reference += "iiop:1.2@127.0.0.1:" + std::to_string(peer.port()) + ",";
  reference.back() = '/';
  reference += "Peer";
  CORBA_Object_var obj = CORBA_ORB::instance().string_to_object(reference.c_str());
  Echo echo;
  echo._binding(obj->_binding());
  if (c.detail == nullptr) {
    EXPECT_EQ(echo.echo_long(0), 1);
    EXPECT_EQ(peer.connections(), 1);
  } else {
    try {
      echo.echo_long(0);
      ADD_FAILURE() << "no exception";
    } catch (const CORBA_TRANSIENT& e) {
      EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ConnectAttempts,
    ::testing::Values(
        // Regression: the bound counted every connect, so the 25th address was never tried.
        AttemptsCase{"TwentyFiveAddressesOfWhichOnlyTheLastAnswers", [] { return closed_ports(24); }, true, nullptr},
        AttemptsCase{"SixtyDistinctRefusingAddresses", [] { return closed_ports(60); }, false,
                     "Connection refused (request 'echo_long'"},
        // Repeats past the bound are skipped, never the next new address.
        AttemptsCase{"OneRefusingAddressThirtyTimesThenTheAnsweringOne",
                     [] { return std::vector<std::uint16_t>(30, closed_port()); }, true, nullptr},
        AttemptsCase{"OneRefusingAddressThirtyTimes", [] { return std::vector<std::uint16_t>(30, closed_port()); },
                     false, "(8 repeated or forwarded connection attempts made, the bound per request)"}),
    [](const ::testing::TestParamInfo<AttemptsCase>& info) { return std::string(info.param.name); });
}  // namespace

namespace {
// Regression: the pool kept up to 16 idle connections for every endpoint it had ever
// reached, so a server forwarding request after request to endpoints of its own could
// make a long-running client hold a descriptor for each. It keeps 64 in all.
TEST(ConnectionPool, KeepsAtMostSixtyFourIdleConnectionsClosingTheOldest) {
  orb::connection_pool().clear();
  std::vector<std::unique_ptr<CraftedPeer>> peers;
  for (int i = 0; i < 70; ++i) {
    peers.push_back(std::make_unique<CraftedPeer>(
        std::vector<ConnectionScript>{answer_each([](const ReceivedRequest& r) { return long_reply(r, 1); })}));
    CORBA_Object_var obj = CORBA_ORB::instance().string_to_object(peers.back()->corbaloc(2).c_str());
    Echo echo;
    echo._binding(obj->_binding());
    ASSERT_EQ(echo.echo_long(0), 1);
  }
  EXPECT_EQ(orb::connection_pool().idle_connections(), 64u);
  EXPECT_EQ(orb::connection_pool().idle_connections("127.0.0.1", peers.front()->port()), 0u);
  EXPECT_EQ(orb::connection_pool().idle_connections("127.0.0.1", peers.back()->port()), 1u);
  orb::connection_pool().clear();
}
}  // namespace
