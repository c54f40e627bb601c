// eventclient and orbevents through a real event service (omniEvents, with omniNames):
// events pushed and pulled by eventclient, by an omniORB consumer and by an omniORB
// supplier, in order and without loss; every value kind; the channel directory; and the
// one-line endings of a destroyed channel and of a stopped service.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "event_service.h"
#include "events/events.h"
#include "orb/corba.h"
#include "process.h"

namespace {
using namespace std::chrono_literals;
using testsupport::ProgramResult;
constexpr int eventclient_pull_timed_out = 3;  // as --help and the README document it

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every value kind in eventclient's typed form, each as eventclient prints it.
const std::vector<std::string> every_kind = {
    "n:",
    "s:plain text",
    "s:",
    "s:escapes \\\\ \\n \\t \\r \\x01 and, a comma",
    "s:UTF-8 \xc3\xa9t\xc3\xa9",
    "c:x",
    "c:\\n",
    "b:0",
    "b:1",
    "o:0",
    "o:255",
    "h:-32768",
    "H:65535",
    "l:-2147483648",
    "l:2147483647",
    "L:4294967295",
    "q:-9223372036854775808",
    "Q:18446744073709551615",
    "f:0.1",
    "f:3.4028235e+38",
    "f:-1e-45",
    "d:0.1",
    "d:-0",
    "d:5e-324",
    "d:1.7976931348623157e+308",
    "d:inf",
    "d:-inf",
    "d:nan",
    "h[2]:-1,1",
    "H[1]:7",
    "l[3]:1,-2,3",
    "l[0]:",
    "L[1]:4294967295",
    "q[2]:-1,1",
    "Q[1]:18446744073709551615",
    "f[2]:0.5,-0.25",
    "d[3]:1.5,0.1,-inf",
    "b[3]:1,0,1",
    "c[3]:a,\\,,\\\\",
    "o[3]:0,128,255",
    "s[3]:a,,c\\,d",
    "s[1]:",
    "s[0]:",
};

class EventServiceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new eventtest::EventService(); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }

  static eventtest::EventService& service() { return *service_; }

  // eventclient with the service's ORB options, then `args`.
  static std::vector<std::string> eventclient_argv(const eventtest::EventService& on,
                                                   const std::vector<std::string>& args) {
    std::vector<std::string> argv = {EVENTCLIENT_PATH};
    for (const std::string& option : on.orb_options()) argv.push_back(option);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  ProgramResult eventclient(const std::vector<std::string>& args, std::chrono::milliseconds limit = 60s) const {
    return testsupport::run_program(eventclient_argv(service(), args), folder_.path(), limit);
  }

  // Runs `argv` in the background and waits (bounded) until it has written `ready_file`;
  // a program that ends before is left for the caller to look at.
  std::future<ProgramResult> start_connected(const std::vector<std::string>& argv, const std::string& ready_file,
                                             std::chrono::milliseconds limit = 60s) const {
    std::future<ProgramResult> result = std::async(std::launch::async, [argv, limit, this] {
      return testsupport::run_program(argv, folder_.path(), limit);
    });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!testsupport::wait_for_file(ready_file, 20ms) && std::chrono::steady_clock::now() < deadline &&
           result.wait_for(0ms) != std::future_status::ready) {
    }
    return result;
  }
  std::future<ProgramResult> start_pull(const std::string& channel, const std::vector<std::string>& more) const {
    const std::string ready = folder_.file("pull-ready-" + std::to_string(++starts_));
    std::vector<std::string> args = {"pull", channel, "--ready", ready};
    args.insert(args.end(), more.begin(), more.end());
    return start_connected(eventclient_argv(service(), args), ready);
  }

  ProgramResult push_values(const std::string& channel, const std::vector<std::string>& values) const {
    std::vector<std::string> args = {"push", channel};
    args.insert(args.end(), values.begin(), values.end());
    return eventclient(args, 120s);
  }

  // Pushes `values` through eventclient; `consumer` must print exactly them, in order.
  void expect_pushed_values_arrive(std::future<ProgramResult>& consumer, const std::string& channel,
                                   const std::vector<std::string>& values) const {
    const ProgramResult pushed = push_values(channel, values);
    ASSERT_EQ(pushed.exit_status, 0) << pushed.err;
    const ProgramResult r = consumer.get();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(lines_of(r.out), values);
  }

  // A channel of this test's own, created through eventclient.
  std::string create_channel(const std::vector<std::string>& options = {}) const {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> args = {"create", name};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramResult created = eventclient(args);
    EXPECT_EQ(created.exit_status, 0) << created.err;
    return name;
  }

  static void expect_one_line_failure(const ProgramResult& r, const std::string& part, int status = 1) {
    EXPECT_EQ(r.exit_status, status) << r.out << r.err;
    EXPECT_FALSE(r.timed_out);
    ASSERT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("eventclient: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
  }

  static eventtest::EventService* service_;
  testsupport::TempDir folder_;
  mutable int starts_ = 0;
};
eventtest::EventService* EventServiceTest::service_ = nullptr;

TEST_F(EventServiceTest, EveryValueKindPushedComesBackExactlyAndInOrder) {
  const std::string channel = create_channel();
  std::future<ProgramResult> pulled = start_pull(channel, {"--count", std::to_string(every_kind.size())});
  expect_pushed_values_arrive(pulled, channel, every_kind);
}

TEST_F(EventServiceTest, ValuesInTheirShortFormsArePrintedInTheFullOne) {
  const std::string channel = create_channel();
  std::future<ProgramResult> pulled = start_pull(channel, {"--count", "3"});
  ASSERT_EQ(eventclient({"push", channel, "l[]:1,2", "d:1.50", "s[]:"}).exit_status, 0);
  const ProgramResult r = pulled.get();
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"l[2]:1,2", "d:1.5", "s[0]:"})) << r.err;
}

TEST_F(EventServiceTest, OmniOrbConsumerReceivesEventclientEventsInOrder) {
  const std::string channel = create_channel();
  const std::vector<std::string> sent = {"n:", "s:to omniORB", "b:1", "c:q", "o:7", "h:-5", "H:5", "l:-42",
                                         "L:42", "q:-1099511627776", "Q:1099511627776", "f:1.5", "d:0.1",
                                         "l[3]:3,2,1", "d[2]:0.5,-2", "o[2]:0,255", "b[2]:0,1", "s[2]:x,y z",
                                         "H[1]:9"};
  const std::string ready = folder_.file("omni-ready");
  std::future<ProgramResult> consumed =
      start_connected({OMNI_EVENT_PEER_PATH, "consume", service().channel_corbaname(channel),
                       std::to_string(sent.size()), "20000", ready},
                      ready);
  expect_pushed_values_arrive(consumed, channel, sent);
}

TEST_F(EventServiceTest, EventclientReceivesOmniOrbSupplierEventsInOrder) {
  const std::string channel = create_channel();
  // What the peer's `supply kinds` pushes, with omniORB's own (aliased) sequence types.
  const std::vector<std::string> expected = {
      "h:-3", "H:65535", "l:-2147483648", "L:4294967295", "q:-9223372036854775808", "Q:18446744073709551615",
      "f:0.1", "d:1e-300", "b:1", "c:Z", "o:200", "s:from omniORB", "l[3]:1,-2,3", "s[2]:a,b c", "o[2]:0,255",
      "d[2]:0.5,-2", "b[2]:1,0", "n:"};
  std::future<ProgramResult> pulled = start_pull(channel, {"--count", std::to_string(expected.size())});
  const ProgramResult supplied = testsupport::run_program(
      {OMNI_EVENT_PEER_PATH, "supply", service().channel_corbaname(channel), "kinds"}, folder_.path(), 60s);
  ASSERT_EQ(supplied.exit_status, 0) << supplied.err;
  const ProgramResult r = pulled.get();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(lines_of(r.out), expected);
}

// Pushed as fast as one eventclient can and pulled at the same time by two consumers of
// either ORB: each must see all of them, in order.
TEST_F(EventServiceTest, TenThousandEventsArriveWithoutLossAtBothConsumers) {
  constexpr int count = 10000;
  const std::string channel = create_channel({"--queue-length", "20000"});
  std::vector<std::string> sent;
  for (int i = 0; i < count; ++i) sent.push_back("l:" + std::to_string(i));
  std::future<ProgramResult> ours = start_pull(channel, {"--count", std::to_string(count), "--timeout", "90000"});
  const std::string ready = folder_.file("omni-ready");
  std::future<ProgramResult> omni = start_connected(
      {OMNI_EVENT_PEER_PATH, "consume", service().channel_corbaname(channel), std::to_string(count), "90000", ready},
      ready, 120s);
  const ProgramResult pushed = push_values(channel, sent);
  ASSERT_EQ(pushed.exit_status, 0) << pushed.err;
  for (std::future<ProgramResult>* consumer : {&ours, &omni}) {
    const ProgramResult r = consumer->get();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(lines_of(r.out) == sent) << lines_of(r.out).size() << " lines, first \""
                                         << (r.out.empty() ? "" : lines_of(r.out).front()) << "\"";
  }
}

// An ORB of this process whose naming service is the suite's.
CORBA_ORB orb_of(const eventtest::EventService& service) {
  orb::Options options;
  options.initial_references["NameService"] = service.naming_corbaloc();
  return CORBA_ORB(options, std::cout, std::clog, std::cerr);
}

TEST_F(EventServiceTest, LibraryProxiesPushAndPullInOrderAndRefuseAPullWhenDisconnected) {
  CORBA_ORB orb = orb_of(service());
  const events::ChannelDirectory directory(orb);
  const events::EventChannel channel = directory.create("library_channel");
  const events::ProxyPullSupplier from_channel = channel.for_consumers().obtain_pull_supplier();
  from_channel.connect_pull_consumer();
  const events::ProxyPushConsumer to_channel = channel.for_suppliers().obtain_push_consumer();
  to_channel.connect_push_supplier();
  events::AnySeq sent(3);
  sent[0] <<= "first";
  sent[1].set(CORBA_TypeCode::alias("IDL:Counts:1.0", "Counts", CORBA_TypeCode::sequence(CORBA_TypeCode(CORBA_tk_ulong))),
              CORBA_Any::Seq<CORBA_ULong>{1, 2});
  sent[2] <<= CORBA_Double(2.5);
  for (const CORBA_Any& event : sent) to_channel.push(event);
  events::AnySeq received;
  received.push_back(from_channel.pull());  // asked again while the channel has nothing yet
  received.push_back(from_channel.pull());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::optional<CORBA_Any> last;
  while (!(last = from_channel.try_pull()) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(last.has_value());
  received.push_back(*last);
  EXPECT_EQ(received, sent);  // TypeCodes too: the alias came back as it went

  to_channel.disconnect_push_consumer();
  from_channel.disconnect_pull_supplier();
  EXPECT_THROW(from_channel.try_pull(), CORBA_Exception);  // (the service takes a late push silently)
  directory.destroy("library_channel");
  EXPECT_THROW(directory.find("library_channel"), events::ChannelError);
}

// The listing pages through the naming service's BindingIterator when the context
// holds more bindings than one batch.
TEST_F(EventServiceTest, NamingListingPagesThroughEveryBinding) {
  CORBA_ORB orb = orb_of(service());
  const events::ChannelDirectory directory(orb);
  const std::vector<std::string> made = {"paged_a", "paged_b", "paged_c"};
  for (const std::string& name : made) directory.create(name);
  const events::NamingContext naming(orb.resolve_initial_references("NameService"));
  for (const CORBA_ULong batch : {1u, 2u, 100u}) {
    SCOPED_TRACE(batch);
    std::vector<std::string> listed;
    events::ListLimits limits;
    limits.batch = batch;
    const events::Listing listing = naming.list(limits);
    EXPECT_EQ(listing.cut_short, "");
    for (const events::Binding& binding : listing.bindings) {
      if (binding.name.size() == 1) listed.push_back(binding.name[0].id + "." + binding.name[0].kind);
    }
    for (const std::string& name : made) {
      EXPECT_EQ(std::count(listed.begin(), listed.end(), name + "."), 1) << name;
    }
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "EventChannelFactory."), 1);
  }
  const std::vector<std::string> names = directory.list().names;
  for (const std::string& name : made) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    directory.destroy(name);
  }
}

TEST_F(EventServiceTest, TryPullOnAnEmptyChannelSaysSo) {
  const std::string channel = create_channel();
  CORBA_ORB orb = orb_of(service());
  const events::ChannelDirectory directory(orb);
  const events::ProxyPullSupplier from_channel = directory.find(channel).for_consumers().obtain_pull_supplier();
  from_channel.connect_pull_consumer();
  EXPECT_FALSE(from_channel.try_pull().has_value());
  EXPECT_THROW(from_channel.connect_pull_consumer(), events::AlreadyConnected);
  from_channel.disconnect_pull_supplier();

  expect_one_line_failure(eventclient({"pull", channel, "--timeout", "0"}), "no event is waiting on the channel",
                          eventclient_pull_timed_out);
  expect_one_line_failure(eventclient({"pull", channel, "--count", "2", "--timeout", "300"}),
                          "0 of 2 events arrived within 300 ms", eventclient_pull_timed_out);
  expect_one_line_failure(eventclient({"pull", channel, "--count", "2", "--timeout", "1s"}),
                          "0 of 2 events arrived within 1000 ms", eventclient_pull_timed_out);
}

TEST_F(EventServiceTest, ChannelsAreCreatedListedAndDestroyedByName) {
  const std::string channel = create_channel();
  const ProgramResult listed = eventclient({"list"});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  const std::vector<std::string> names = lines_of(listed.out);
  EXPECT_NE(std::find(names.begin(), names.end(), channel), names.end()) << listed.out;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  expect_one_line_failure(eventclient({"create", channel}), "an event channel named '" + channel + "' exists already");
  ASSERT_EQ(eventclient({"destroy", channel}).exit_status, 0);
  const std::vector<std::string> after = lines_of(eventclient({"list"}).out);
  EXPECT_EQ(std::find(after.begin(), after.end(), channel), after.end());
  expect_one_line_failure(eventclient({"destroy", channel}), "no event channel named '" + channel + "'");
  expect_one_line_failure(eventclient({"push", channel, "l:1"}), "no event channel named '" + channel + "'");
  // The name is free again.
  EXPECT_EQ(eventclient({"create", channel}).exit_status, 0);
}

// A channel bound as NAME.EventChannel, as eventclient bound channels before, is still
// found, listed once and destroyed by its name.
TEST_F(EventServiceTest, ChannelBoundTheOldWayIsStillFoundListedAndDestroyed) {
  CORBA_ORB orb = orb_of(service());
  const events::ChannelFactory factory(orb.string_to_object(service().factory_corbaloc().c_str()));
  const events::EventChannel channel = factory.create_channel({});
  const events::NamingContext naming(orb.resolve_initial_references("NameService"));
  naming.bind({orb::NameComponent{"bound_the_old_way", "EventChannel"}}, channel.object());

  const ProgramResult listed = eventclient({"list"});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  const std::vector<std::string> names = lines_of(listed.out);
  EXPECT_EQ(std::count(names.begin(), names.end(), "bound_the_old_way"), 1) << listed.out;
  std::future<ProgramResult> pulled = start_pull("bound_the_old_way", {"--timeout", "20s"});
  ASSERT_EQ(eventclient({"push", "bound_the_old_way", "s:old"}).exit_status, 0);
  EXPECT_EQ(pulled.get().out, "s:old\n");
  ASSERT_EQ(eventclient({"destroy", "bound_the_old_way"}).exit_status, 0);
  EXPECT_EQ(CORBA_Object_var(naming.resolve({orb::NameComponent{"bound_the_old_way", "EventChannel"}})).in(), nullptr);
}

// Names are outside text when they are listed: one escaped line each.
TEST_F(EventServiceTest, ListedNamesAreEscaped) {
  const std::string odd = "odd\nname\x1b[2J\xc2\x9b\\";
  ASSERT_EQ(eventclient({"create", odd}).exit_status, 0);
  const ProgramResult listed = eventclient({"list"});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  const std::vector<std::string> names = lines_of(listed.out);
  EXPECT_EQ(std::count(names.begin(), names.end(), "odd\\nname\\x1b[2J\\xc2\\x9b\\\\"), 1) << listed.out;
  // The same listing to a full disk: one line, not success.
  std::vector<std::string> to_full_disk = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full"};
  for (const std::string& arg : eventclient_argv(service(), {"list"})) to_full_disk.push_back(arg);
  const ProgramResult lost = testsupport::run_program(to_full_disk, folder_.path(), 60s);
  EXPECT_EQ(lost.exit_status, 1);
  EXPECT_EQ(lost.err, "eventclient: cannot write to standard output: No space left on device\n");
  ASSERT_EQ(eventclient({"destroy", odd}).exit_status, 0);
}

TEST_F(EventServiceTest, FactoryGivenAsInitialReferenceIsTheOneUsed) {
  const std::string name = "made_by_the_given_factory";
  const ProgramResult made = eventclient({"-ORBInitRef", "EventChannelFactory=" + service().factory_corbaloc(),
                                          "create", name});
  ASSERT_EQ(made.exit_status, 0) << made.err;
  EXPECT_EQ(eventclient({"destroy", name}).exit_status, 0);
  const std::string nowhere = "corbaloc::127.0.0.1:" + std::to_string(orbtest::closed_port()) + "/omniEvents";
  expect_one_line_failure(eventclient({"-ORBInitRef", "EventChannelFactory=" + nowhere, "create", name}),
                          "create " + name + ": the event service does not answer");
}

TEST_F(EventServiceTest, ChannelDestroyedWhilePullingEndsWithOneClearLine) {
  const std::string channel = create_channel();
  std::future<ProgramResult> pulled = start_pull(channel, {"--count", "2", "--timeout", "30000"});
  ASSERT_EQ(eventclient({"push", channel, "s:before"}).exit_status, 0);
  ASSERT_EQ(eventclient({"destroy", channel}).exit_status, 0);
  const ProgramResult r = pulled.get();
  expect_one_line_failure(r, "pull " + channel + ": ");
  EXPECT_LT(r.elapsed, 20s);
  // The service either disconnects the consumer or, once the destroy is through, no
  // longer knows its proxy; both endings say so.
  EXPECT_TRUE(r.err.find("the channel disconnected this client; it may have been destroyed") != std::string::npos ||
              r.err.find("the channel no longer exists; it was destroyed") != std::string::npos)
      << r.err;
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  std::string err;  // the whole of standard error
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class EventclientRefuses : public EventServiceTest, public testing::WithParamInterface<CommandLineCase> {};

// A bad command line: exit status 2, one line naming the bad word, nothing sent.
TEST_P(EventclientRefuses, WithExitTwoAndOneLineNamingTheBadWord) {
  const ProgramResult r = eventclient(GetParam().args);
  EXPECT_EQ(r.exit_status, 2) << r.err;
  EXPECT_EQ(r.err, "eventclient: " + GetParam().err);
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, EventclientRefuses,
    testing::Values(
        CommandLineCase{"NoCommand", {}, "no command (try eventclient --help)\n"},
        CommandLineCase{"UnknownCommand", {"publish", "x"}, "unknown command 'publish' (try eventclient --help)\n"},
        CommandLineCase{"UnknownCommandWithControlBytes", {"pub\nlish\x1b[2J\xc2\x9b", "x"},
                        "unknown command 'pub\\nlish\\x1b[2J\\xc2\\x9b' (try eventclient --help)\n"},
        CommandLineCase{"PushWithoutValues", {"push", "x"},
                        "push: missing arguments; usage: eventclient [ORB options] push NAME VALUE...\n"},
        CommandLineCase{"ListWithAnArgument", {"list", "x"},
                        "list: unexpected argument 'x'; usage: eventclient [ORB options] list [--timeout DURATION]\n"},
        CommandLineCase{"UnknownOption", {"pull", "x", "--wait", "1"}, "pull: unknown option '--wait'\n"},
        CommandLineCase{"OptionWithoutValue", {"pull", "x", "--count"}, "pull: --count needs a value\n"},
        CommandLineCase{"NegativeCount", {"pull", "x", "--count", "-1"},
                        "pull: --count: '-1' is not a whole number from 0 to 4294967295\n"},
        CommandLineCase{"TimeoutWithAWrongUnit", {"pull", "x", "--timeout", "12x"},
                        "pull: --timeout: '12x' is not a duration (a whole number and ms or s, at most 4294967295ms)\n"},
        CommandLineCase{"NegativeTimeout", {"pull", "x", "--timeout", "-1s"},
                        "pull: --timeout: '-1s' is not a duration (a whole number and ms or s, at most 4294967295ms)\n"},
        CommandLineCase{"TimeoutPastTheBound", {"pull", "x", "--timeout", "4294968s"},
                        "pull: --timeout: '4294968s' is not a duration (a whole number and ms or s, at most 4294967295ms)\n"},
        CommandLineCase{"ValueWithoutKind", {"push", "x", "42"},
                        "push: value '42': needs a kind prefix such as s:, l: or d[]: (see the list of kinds)\n"},
        CommandLineCase{"UnknownKind", {"push", "x", "z:1"}, "push: value 'z:1': unknown kind 'z'\n"},
        CommandLineCase{"LongOutOfRange", {"push", "x", "l:2147483648"}, "push: value 'l:2147483648': out of range\n"},
        CommandLineCase{"OctetOutOfRange", {"push", "x", "o:256"}, "push: value 'o:256': an octet is 0 to 255\n"},
        CommandLineCase{"BooleanTwo", {"push", "x", "b:2"}, "push: value 'b:2': a boolean is 0 or 1\n"},
        CommandLineCase{"CountMismatch", {"push", "x", "l[2]:1"}, "push: value 'l[2]:1': states 2 elements but has 1\n"},
        CommandLineCase{"NegativeElementCount", {"push", "x", "l[-1]:"},
                        "push: value 'l[-1]:': the element count '-1' is not a whole number from 0\n"},
        CommandLineCase{"ValueWithControlBytes", {"push", "x", "z\x1b]0;owned\x07:1"},
                        "push: value 'z\\x1b]0;owned\\x07:1': unknown kind 'z\\x1b]0;owned\\x07'\n"},
        CommandLineCase{"BadOrbOption", {"-ORBtraceLevel", "x", "list"},
                        "CORBA_BAD_PARAM (minor 0, completed NO): ORB option -ORBtraceLevel: 'x' is not a whole number "
                        "from 0 to 2147483647\n"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// A service of its own, since this test stops it.
TEST_F(EventServiceTest, StoppedServiceEndsWithOneClearLine) {
  eventtest::EventService own;
  const auto run = [&](const std::vector<std::string>& args) {
    return testsupport::run_program(eventclient_argv(own, args), folder_.path(), 60s);
  };
  ASSERT_EQ(run({"create", "doomed"}).exit_status, 0);
  const std::string ready = folder_.file("pull-ready");
  std::future<ProgramResult> pulled =
      start_connected(eventclient_argv(own, {"pull", "doomed", "--timeout", "30000", "--ready", ready}), ready);
  own.stop_channels();
  // While it shuts down the service may still say its objects are gone; once it has
  // stopped, nothing answers.
  const ProgramResult r = pulled.get();
  expect_one_line_failure(r, "pull doomed: the ");
  EXPECT_TRUE(r.err.find("the event service does not answer") != std::string::npos ||
              r.err.find("it was destroyed or its service stopped") != std::string::npos)
      << r.err;
  EXPECT_LT(r.elapsed, 20s);
  expect_one_line_failure(run({"push", "doomed", "l:1"}), "push doomed: the event service does not answer");
}
}  // namespace

namespace {
ProgramResult eventclient_alone(const std::string& shell_arguments) {
  return testsupport::run_program({"/bin/sh", "-c", std::string("exec '") + EVENTCLIENT_PATH + "' " + shell_arguments},
                                  "/", 30s);
}

TEST(EventclientProgram, HelpListsEveryCommandAndOptionWithItsDefault) {
  const ProgramResult r = eventclient_alone("--help");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("Usage: eventclient [ORB options] COMMAND", 0), 0u) << r.out;
  for (const char* part : {"create NAME [--queue-length N]", "destroy NAME", "push NAME VALUE...", "pull NAME [--count N]",
                           "--timeout DURATION", "(default\n                  10s)", "--ready FILE", "--field-limit BYTES",
                           "(default 4096; 0: no limit)", "  list ", "--version", "Exit status:", "  3  pull: the timeout"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

TEST(EventclientProgram, VersionNamesTheProgramVersionAndCommit) {
  const ProgramResult r = eventclient_alone("--version");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(eventclient [0-9]+\.[0-9]+\.[0-9]+ \(commit [^)]+\)\n)"))) << r.out;
}

TEST(EventclientProgram, OutputThatCannotBeWrittenEndsWithOneLine) {
  const ProgramResult r = eventclient_alone("--help > /dev/full");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, "eventclient: cannot write to standard output: No space left on device\n");
}
}  // namespace
