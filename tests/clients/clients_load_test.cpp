// Many clients at once against one gatserver: every run must complete with the
// expected output, and afterwards the component must hold none of the objects the
// runs created (it says so in its report, which we read through our own proxies).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "gatstubs/gat.h"
#include "process.h"
#include "reference_runs.h"

using namespace std::chrono_literals;

namespace {

// The component's report line that counts its live objects.
std::string live_objects_line(const std::string& reference) {
  CORBA_Object_var object = CORBA_ORB::instance().string_to_object(reference.c_str());
  ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(object);
  if (CORBA::is_nil(component)) return "(not a GAT component)";
  ICapeUtilityReport* report = component;
  const CORBA_Long count = report->GetLineCount();
  for (CORBA_Long i = 1; i <= count; ++i) {
    std::unique_ptr<CapeReportLine> line(report->GetLine(i));
    const std::string text = static_cast<const char*>(line->text);
    if (text.rfind("live objects:", 0) == 0) return text;
  }
  return "(no live objects line in the report)";
}

TEST(ClientsUnderLoad, FiftySimultaneousRunsCompleteAndLeaveNothingBehind) {
  constexpr int client_count = 50;
  testsupport::TempDir dir;
  testsupport::ServerProcess server({GATSERVER_PATH, "--trader", "Trader.txt"}, dir.path(), dir.file("server.out"));
  ASSERT_TRUE(testsupport::wait_for_file(dir.file("Trader.txt")));

  std::vector<testsupport::ProgramResult> results(client_count);
  std::vector<std::thread> runs;
  for (int i = 0; i < client_count; ++i) {
    const std::string client = (i % 2 == 0) ? "tearclient" : "partclient";
    runs.emplace_back([&, i, client] {
      results[i] = testsupport::run_program({std::string(CLIENT_BIN_DIR) + "/" + client}, dir.path(), 60s);
    });
  }
  for (std::thread& t : runs) t.join();

  for (int i = 0; i < client_count; ++i) {
    SCOPED_TRACE("client " + std::to_string(i));
    EXPECT_FALSE(results[i].timed_out);
    EXPECT_EQ(results[i].exit_status, 0) << results[i].err;
    EXPECT_EQ(results[i].out, i % 2 == 0 ? expected::tearing_complete() : expected::partitioning_complete());
    EXPECT_EQ(results[i].err, "");
  }

  std::string reference = testsupport::read_file(dir.file("Trader.txt"));
  reference = reference.substr(0, reference.find_first_of(" \t\r\n"));
  EXPECT_EQ(live_objects_line(reference),
            "live objects: flowsheet factories 0, flowsheets 0, analysis factories 0, analyses 0");
}

}  // namespace
