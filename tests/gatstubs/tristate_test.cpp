// CapeTriState on the wire: 2 is the third value, 3 and more raise CORBA_BAD_PARAM,
// wherever the value arrives: an operation result, a CapeReportLine member, or the
// `completed` member of a CAPE exception (which then never reaches the caller). The
// peer sends these values as the unsigned long they are on the wire, unchecked.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gatstubs/gat.h"
#include "peer_fixture.h"

namespace gatstubs_test {
namespace {
struct TriStateRow {
  std::string name;
  std::string object;
  std::string operation;
  std::string answer;
  std::function<std::string()> call;  // renders what the proxy returned
  std::string expected;               // or "BAD_PARAM"
};

// Rows print as their name in test listings.
void PrintTo(const TriStateRow& row, std::ostream* out) { *out << row.name; }

std::string outcome(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const CORBA_BAD_PARAM& e) {
    // Raised here while reading the reply; one the peer sent would say it came from the server.
    const bool from_server = e.detail().find("raised by the server") != std::string::npos;
    return e.minor() == 0 && !from_server ? "BAD_PARAM" : "BAD_PARAM from elsewhere: " + e.detail();
  } catch (const CapeBAD_PARAM& e) {
    return "CapeBAD_PARAM completed " + std::to_string(e.completed);
  }
}

std::string stream_type() {
  return std::to_string(PeerTest::proxy<ICapeNumericProcessGraph>("ICapeNumericProcessGraph")->GetStreamType(1));
}
std::string perform() {
  return std::to_string(PeerTest::proxy<ICapeNumericAnalysis>("ICapeNumericAnalysis")->Perform(nullptr));
}
std::string report_line() {
  std::unique_ptr<CapeReportLine> line(PeerTest::proxy<ICapeUtilityReport>("ICapeUtilityReport")->GetLine(1));
  return rendered(*line);
}
std::string raised_by_get_name() {
  CORBA_String_var name = PeerTest::proxy<ICapeNumericFlowsheet>("ICapeNumericFlowsheet")->GetName();
  return "returned";
}

class TriStateOnTheWire : public PeerTest, public ::testing::WithParamInterface<TriStateRow> {};

TEST_P(TriStateOnTheWire, AcceptsTwoAndRefusesThree) {
  const TriStateRow& row = GetParam();
  peer().answer(row.object, row.operation, row.answer);
  EXPECT_EQ(outcome(row.call), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, TriStateOnTheWire,
    ::testing::Values(
        TriStateRow{"ResultTwo", "ICapeNumericProcessGraph", "GetStreamType", "return 2", stream_type, "2"},
        TriStateRow{"ResultThree", "ICapeNumericProcessGraph", "GetStreamType", "return 3", stream_type, "BAD_PARAM"},
        TriStateRow{"ResultLargest", "ICapeNumericProcessGraph", "GetStreamType", "return 4294967295", stream_type,
                    "BAD_PARAM"},
        TriStateRow{"PerformThree", "ICapeNumericAnalysis", "Perform", "return 3", perform, "BAD_PARAM"},
        TriStateRow{"ReportLineTwo", "ICapeUtilityReport", "GetLine", "return 4 2 \"text\"", report_line,
                    "4 2 \"text\""},
        TriStateRow{"ReportLineThree", "ICapeUtilityReport", "GetLine", "return 4 3 \"text\"", report_line,
                    "BAD_PARAM"},
        TriStateRow{"ExceptionCompletedTwo", "ICapeNumericFlowsheet", "GetName",
                    "raise CapeBAD_PARAM 1 2 \"i\" \"m\" \"d\" \"h\"", raised_by_get_name, "CapeBAD_PARAM completed 2"},
        TriStateRow{"ExceptionCompletedThree", "ICapeNumericFlowsheet", "GetName",
                    "raise CapeBAD_PARAM 1 3 \"i\" \"m\" \"d\" \"h\"", raised_by_get_name, "BAD_PARAM"}),
    [](const ::testing::TestParamInfo<TriStateRow>& info) { return info.param.name; });
}  // namespace
}  // namespace gatstubs_test
