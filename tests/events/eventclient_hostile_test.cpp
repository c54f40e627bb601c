// eventclient against a naming service and event channel that attack it (played in
// crafted bytes): events without end, calls never answered, listings without end,
// names and strings with control bytes or a megabyte, a TypeCode the ORB refuses, and
// the user's own words echoed back. Each row asserts the exit status, the whole of
// standard error (and of standard output where it matters), a bound on the time that
// the command's own timeout implies and a bound on its peak resident memory.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "scripted_event_service.h"

using namespace std::chrono_literals;
using eventtest::ScriptedEventService;

namespace {

struct Scene {
  std::map<std::string, ScriptedEventService::Answer> answers;
  std::map<std::string, ScriptedEventService::Conduct> conducts;
  std::chrono::milliseconds delay{0};  // before every answer
};

struct HostileCase {
  std::string name;
  std::vector<std::string> args;  // after the ORB options
  std::function<Scene()> scene;
  int status;
  std::string err_pattern;           // ECMAScript pattern for the whole of standard error
  std::optional<std::string> out;    // the whole of standard output, where the row fixes it
  std::chrono::milliseconds time_bound;
  long peak_rss_mb;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

const std::string megabyte(1 << 20, 'x');
const std::string cut_megabyte_of_4096 = std::string(4096, 'x') + "... (1048576 bytes)";
// A name and a string with a newline, an escape sequence and a C1 control (CSI as UTF-8).
const std::string hostile_text = "a\nb\x1b[2J\xc2\x9b" "c";
const std::string hostile_text_shown = "a\\nb\\x1b[2J\\xc2\\x9bc";

Scene answering(const std::string& operation, ScriptedEventService::Answer answer) {
  return Scene{{{operation, answer}}, {}, {}};
}
Scene silent_on(const std::string& operation) { return Scene{{}, {{operation, ScriptedEventService::never_answer()}}, {}}; }

// The CORBA_TIMEOUT line of a call the pull's time bound ended.
std::string pull_call_timed_out(const std::string& name) {
  return literal("eventclient: pull " + name + ": the event service did not reply in time (CORBA_TIMEOUT") + ".*" +
         literal(")\n");
}

std::vector<HostileCase> hostile_cases() {
  return {
      // Pull: the timeout bounds the whole command, events arriving or not.
      {"EventsWithoutEndAreCutAtTheTimeout", {"pull", "ch", "--count", "4000000000", "--timeout", "1s"},
       [] { return answering("try_pull", ScriptedEventService::string_event("tick")); }, 3,
       literal("eventclient: pull ch: ") + "[0-9]+" + literal(" of 4000000000 events arrived within 1000 ms\n"),
       std::nullopt, 4s, 64},
      {"TryPullNeverAnswered", {"pull", "ch", "--timeout", "1500ms"}, [] { return silent_on("try_pull"); }, 1,
       pull_call_timed_out("ch"), "", 5s, 64},
      {"ResolveNeverAnswered", {"pull", "ch", "--timeout", "1s"}, [] { return silent_on("resolve"); }, 1,
       pull_call_timed_out("ch"), "", 4s, 64},
      // Each call answered just before its own bound: the pull's bound holds for all.
      {"EveryCallAnsweredJustInTime", {"pull", "ch", "--timeout", "1s"}, [] { return Scene{{}, {}, 900ms}; }, 1,
       pull_call_timed_out("ch"), "", 3s, 64},
      {"ConnectNeverAnswered", {"pull", "ch", "--timeout", "1s"}, [] { return silent_on("connect_pull_consumer"); },
       1, pull_call_timed_out("ch"), "", 4s, 64},
      {"NothingWaitingUnderTimeoutZero", {"pull", "ch", "--timeout", "0"}, [] { return Scene{}; }, 3,
       literal("eventclient: pull ch: no event is waiting on the channel\n"), "", 4s, 64},
      // Other commands: each call carries -ORBrequestTimeout (10 s when not given).
      {"ListNeverAnsweredUnderARequestTimeout", {"-ORBrequestTimeout", "800", "list"},
       [] { return silent_on("list"); }, 1,
       literal("eventclient: list: the event service did not reply in time (CORBA_TIMEOUT") + ".*\n", "", 4s, 64},
      // Listings that never end.
      {"IteratorAlwaysHasMoreButNothing", {"list"},
       [] {
         return Scene{{{"list", ScriptedEventService::listing({}, true)},
                       {"next_n", ScriptedEventService::endless_iterator(0)}},
                      {}, {}};
       },
       1,
       literal("eventclient: list: stopped after 200 calls of the binding iterator, the most one listing makes; the "
               "0 channel names printed are those found until then\n"),
       "", 30s, 64},
      {"IteratorSendsBindingsWithoutEnd", {"list"},
       [] {
         return Scene{{{"list", ScriptedEventService::listing({}, true)},
                       {"next_n", ScriptedEventService::endless_iterator(100)}},
                      {}, {}};
       },
       1,
       literal("eventclient: list: stopped after 10000 bindings, the most one listing reads; the 100 channel names "
               "printed are those found until then\n"),
       std::nullopt, 30s, 64},
      // The names of a listing are each resolved (to tell channels from other objects):
      // answered slowly, they are cut by list's own bound.
      {"ListingOfSlowlyResolvedNames", {"list", "--timeout", "2s"},
       [] {
         std::vector<std::string> names;
         for (int i = 0; i < 50; ++i) names.push_back("slow" + std::to_string(i));
         return Scene{{{"list", ScriptedEventService::listing(names, false)}}, {}, 300ms};
       },
       1,
       // The last call either could not start or ran out of its time under way.
       literal("eventclient: list: the event service did not reply in time (CORBA_TIMEOUT") + ".*\n",
       "", 5s, 64},
      {"IteratorSendsMoreThanAskedFor", {"list"},
       [] {
         return Scene{{{"list", ScriptedEventService::listing({}, true)},
                       {"next_n", ScriptedEventService::endless_iterator(101)}},
                      {}, {}};
       },
       1,
       literal("eventclient: list: CORBA_MARSHAL (minor 0, completed NO): CosNaming binding list of 101 entries, more "
               "than the 100 asked for\n"),
       "", 10s, 64},
      // Outside text: one safe line each, cut with its size named.
      {"ListedNamesAreEscapedAndCut", {"list"},
       [] { return answering("list", ScriptedEventService::listing({hostile_text, megabyte, "\x1b]0;t\x07"}, false)); },
       0, "", "\\x1b]0;t\\x07\n" + hostile_text_shown + "\n" + std::string(512, 'x') + "... (1048576 bytes)\n", 10s,
       64},
      {"PulledStringIsEscaped", {"pull", "ch"},
       [] { return answering("try_pull", ScriptedEventService::string_event(hostile_text)); }, 0, "",
       "s:" + hostile_text_shown + "\n", 10s, 64},
      {"PulledMegabyteIsCut", {"pull", "ch"},
       [] { return answering("try_pull", ScriptedEventService::string_event(megabyte)); }, 0, "",
       "s:" + cut_megabyte_of_4096 + "\n", 10s, 64},
      {"PulledMegabyteIsWholeWithoutFieldLimit", {"pull", "ch", "--field-limit", "0"},
       [] { return answering("try_pull", ScriptedEventService::string_event(megabyte)); }, 0, "",
       "s:" + megabyte + "\n", 10s, 64},
      {"RefusedTypeCodeDetailIsEscaped", {"pull", "ch"},
       [] { return answering("try_pull", ScriptedEventService::refused_typecode("IDL:" + hostile_text + ":1.0")); },
       1,
       literal("eventclient: pull ch: event 1 cannot be read: CORBA_BAD_TYPECODE (minor 0, completed ") +
           "[A-Z]+" + literal("): ") + "[^\n]*" + literal(hostile_text_shown) + "[^\n]*\n",
       "", 10s, 64},
      {"ChannelNameOnTheCommandLineIsEscaped", {"destroy", hostile_text},
       [] {
         return answering("resolve", [](const orbtest::ReceivedRequest& r) {
           orbtest::MessageBuilder m(r.minor, true, 1);
           m.reply_header(r.request_id, 1);
           return m.string("IDL:omg.org/CosNaming/NamingContext/NotFound:1.0").ulong(0).ulong(0).finish();
         });
       },
       1,
       literal("eventclient: destroy " + hostile_text_shown + ": no event channel named '" + hostile_text_shown +
               "' in the naming service at 127.0.0.1:") +
           "[0-9]+\n",
       "", 10s, 64},
  };
}

class HostileEventService : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileEventService, EndsInBoundedTimeAndMemoryWithOneLine) {
  const HostileCase& c = GetParam();
  Scene scene = c.scene();
  const ScriptedEventService service(std::move(scene.answers), std::move(scene.conducts), scene.delay);
  const testsupport::TempDir dir;
  std::vector<std::string> argv = {EVENTCLIENT_PATH, "-ORBInitRef", "NameService=" + service.naming_corbaloc()};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const auto r = testsupport::run_program(argv, dir.path(), c.time_bound + 20s);
  ASSERT_FALSE(r.timed_out) << "eventclient did not end";
  RecordProperty("elapsed_ms", static_cast<int>(r.elapsed.count()));
  RecordProperty("peak_rss_kb", static_cast<int>(r.peak_rss_kb));
  EXPECT_LE(r.elapsed, c.time_bound);
  EXPECT_EQ(r.exit_status, c.status) << "stderr: " << r.err.substr(0, 2000);
  if (c.err_pattern.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err_pattern))) << "stderr: " << r.err.substr(0, 2000);
  }
  if (c.out) {
    EXPECT_EQ(r.out, *c.out) << "stdout: " << r.out.substr(0, 2000);
  }
  EXPECT_LE(r.peak_rss_kb, c.peak_rss_mb * 1024) << "peak resident memory " << r.peak_rss_kb / 1024 << " MB";
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileEventService, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
