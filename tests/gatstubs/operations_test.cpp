// Every operation of every interface, one row each: the request as the omniORB peer
// decoded it (name and arguments), and what our proxy returned from the scripted reply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gatstubs/gat.h"
#include "peer_fixture.h"

namespace gatstubs_test {
namespace {
using ::testing::ElementsAre;

// One row drives one run of OperationTable: the answer is scripted for the object and operation,
// call is run, then its text is compared with result and the peer's record with request. Adding an
// operation means adding a row, with no new test code.
struct OperationRow {
  // Used as the last part of the test name, so it needs letters and digits only and must be unique
  // within its table.
  std::string name;
  std::string object;
  std::string operation;
  std::string answer;                // what the peer replies
  // Deferred until the test body, because the answer has to be scripted before the proxy sends
  // anything.
  std::function<std::string()> call;  // calls the proxy, renders what it returned
  std::string request;               // the request as the peer decoded it
  // For operations that return nothing this is empty, and the row then rests on the request alone.
  std::string result;
};

// Rows print as their name in test listings.
void PrintTo(const OperationRow& row, std::ostream* out) { *out << row.name; }

// Each call gets its own holder by value. In at<X>(object)->Operation() that temporary lives to
// the end of the full expression, so the proxy outlasts the call made through it.
template <class X>
gat::ProxyVar<X> at(const std::string& object) {
  return PeerTest::proxy<X>(object);
}
// Takes ownership of the returned string, so it is freed once the quoted copy is made. The quotes
// keep an empty string visible as "" in the expected result.
std::string owned_text(char* text) {
  CORBA_String_var held(text);
  return quoted(held);
}
// Gives a digit rather than true or false, matching the 1 or 0 written in the scripted answers.
std::string flag(CORBA_Boolean value) { return std::to_string(static_cast<int>(value)); }
// Adopts the sequence and renders its length before its elements: ids 5, 0 and 7 become "3 5 0 7".
// The pointer is dereferenced, so an empty list has to arrive as an empty sequence and not as
// null.
std::string owned_ids(LongSeq* ids) {
  LongSeq_var held(ids);
  return rendered(*held);
}
// Adopts the reference and names the object behind it, as "@" plus the object name, or "nil". The
// holder releases the proxy after the text has been built, so rows can pass an operation's result
// straight in.
template <class X>
std::string owned_reference(X* reference) {
  gat::ProxyVar<X> held(reference);
  return PeerTest::reference_name(held.in());
}
// Returned by the lambdas for operations without a result. Being a std::string, it also gives
// those lambdas the return type that the call field expects.
const std::string nothing;

// These constants name the objects at the peer, and the same text opens the recorded request. They
// have namespace scope, so the lambdas in the tables use them without a capture.
const char* const Report = "ICapeUtilityReport";
const char* const Identification = "ICapeUtilityIdentification";
const char* const Parameter = "ICapeUtilityParameter";
const char* const Flowsheet = "ICapeNumericFlowsheet";
const char* const ProcessGraph = "ICapeNumericProcessGraph";
const char* const PartitionGraph = "ICapeNumericPartitionGraph";
const char* const Analysis = "ICapeNumericAnalysis";
const char* const Sequencing = "ICapeNumericSequencing";
const char* const SMAnalysis = "ICapeNumericSMAnalysis";
const char* const FlowsheetFactory = "ICapeNumericFlowsheetFactory";
const char* const AnalysisFactory = "ICapeNumericAnalysisFactory";
const char* const Tearing = "ICapeNumericTearing";
const char* const Partitioning = "ICapeNumericPartitioning";
const char* const Component = "ICapeNumericGATComponent";

// Builds the peer's record of a call: object, operation and arguments separated by single spaces,
// such as "ICapeUtilityReport GetLine -3". Strings appear quoted, references as "@" plus a name or
// as nil, and enumerators as numbers.
std::string request(const std::string& object, const std::string& operation_and_arguments) {
  return object + " " + operation_and_arguments;
}

// In each row the answer is the script and the last field is the same data after a trip through
// the proxy. GetLine sends -3 to show that the sign survives, and gets back two numbers and a
// text. Its result is a plain pointer owned by the caller, hence the unique_ptr in that row.
const std::vector<OperationRow> utility_rows = {
    {"GetLine", Report, "GetLine", "return 7 2 \"second line\"",
     [] { return rendered(*std::unique_ptr<CapeReportLine>(at<ICapeUtilityReport>(Report)->GetLine(-3))); },
     request(Report, "GetLine -3"), "7 2 \"second line\""},
    {"ReportAvailable", Report, "ReportAvailable", "return 1",
     [] { return flag(at<ICapeUtilityReport>(Report)->ReportAvailable()); }, request(Report, "ReportAvailable"), "1"},
    {"GetLineCount", Report, "GetLineCount", "return -42",
     [] { return std::to_string(at<ICapeUtilityReport>(Report)->GetLineCount()); }, request(Report, "GetLineCount"),
     "-42"},
    {"GetComponentDescription", Identification, "GetComponentDescription", "return \"Graph analyses, v2 engine\"",
     [] { return owned_text(at<ICapeUtilityIdentification>(Identification)->GetComponentDescription()); },
     request(Identification, "GetComponentDescription"), "\"Graph analyses, v2 engine\""},
    {"GetComponentName", Identification, "GetComponentName", "return \"GAT\"",
     [] { return owned_text(at<ICapeUtilityIdentification>(Identification)->GetComponentName()); },
     request(Identification, "GetComponentName"), "\"GAT\""},
    {"GetVersionNumber", Identification, "GetVersionNumber", "return \"\"",
     [] { return owned_text(at<ICapeUtilityIdentification>(Identification)->GetVersionNumber()); },
     request(Identification, "GetVersionNumber"), "\"\""},
    {"ParameterAvailable", Parameter, "ParameterAvailable", "return 0",
     [] { return flag(at<ICapeUtilityParameter>(Parameter)->ParameterAvailable()); },
     request(Parameter, "ParameterAvailable"), "0"},
    {"GetParameterListOfTwo", Parameter, "GetParameterList",
     "return 2 \"tolerance\" \"stop when below\" 0.1 1e-300 -2.5 3 4 5 \"empty\" \"\" 0 -0 1.7976931348623157e308 6 7 "
     "8",
     [] {
       // Two elements, each with two strings and six numbers, so a field read at the wrong size or
       // in the wrong order disturbs everything after it. The values cover a tiny number, negative
       // zero and the largest finite double. 0.1 comes back as 0.10000000000000001 because it is
       // rendered with 17 significant digits.
       CapeParameterInfoSeq_var list = at<ICapeUtilityParameter>(Parameter)->GetParameterList();
       return rendered(*list);
     },
     request(Parameter, "GetParameterList"),
     "2 \"tolerance\" \"stop when below\" 0.10000000000000001 1e-300 -2.5 3 4 5 \"empty\" \"\" 0 -0 "
     "1.7976931348623157e+308 6 7 8"},
    {"GetParameterListEmpty", Parameter, "GetParameterList", "return 0",
     [] {
       // A count of 0 must still yield a sequence object, since the next line dereferences it.
       CapeParameterInfoSeq_var list = at<ICapeUtilityParameter>(Parameter)->GetParameterList();
       return rendered(*list);
     },
     request(Parameter, "GetParameterList"), "0"},
    {"SetParameter", Parameter, "SetParameter", "return",
     [] {
       // Three different numbers, including a negative one and the largest 32-bit signed value, so
       // swapped or truncated arguments would show in the request.
       at<ICapeUtilityParameter>(Parameter)->SetParameter("max iterations", -1, 0, 2147483647);
       return nothing;
     },
     request(Parameter, "SetParameter \"max iterations\" -1 0 2147483647"), ""},
    {"Shutdown", Component, "Shutdown", "return",
     [] {
       at<ICapeNumericGATComponent>(Component)->Shutdown();
       return nothing;
     },
     request(Component, "Shutdown"), ""},
    {"CreateFlowsheetFactory", Component, "CreateFlowsheetFactory", "return @ICapeNumericFlowsheetFactory",
     [] {
       // The name contains a space; the quotes in the recorded request show that it arrived as one
       // argument.
       return owned_reference(at<ICapeNumericGATComponent>(Component)->CreateFlowsheetFactory("Flowsheet Service"));
     },
     request(Component, "CreateFlowsheetFactory \"Flowsheet Service\""), "@ICapeNumericFlowsheetFactory"},
    {"CreateAnalysisFactoryNil", Component, "CreateAnalysisFactory", "return nil",
     [] { return owned_reference(at<ICapeNumericGATComponent>(Component)->CreateAnalysisFactory("Analysis Service")); },
     request(Component, "CreateAnalysisFactory \"Analysis Service\""), "nil"},
    {"CreateAnalysisFactory", Component, "CreateAnalysisFactory", "return @ICapeNumericAnalysisFactory",
     [] { return owned_reference(at<ICapeNumericGATComponent>(Component)->CreateAnalysisFactory("Analysis Factory")); },
     request(Component, "CreateAnalysisFactory \"Analysis Factory\""), "@ICapeNumericAnalysisFactory"},
    // The inherited operation through the component's base view reaches the component.
    {"GetComponentNameThroughComponentView", Component, "GetComponentName", "return \"GAT\"",
     [] {
       // The component needs a named holder here: the base pointer below borrows from it and would
       // dangle if the proxy were only a temporary.
       ICapeNumericGATComponent_var component = at<ICapeNumericGATComponent>(Component);
       // An implicit conversion to the base interface, with no narrowing and no new reference. The
       // expected request still names the component object.
       ICapeUtilityIdentification* identification = component.in();
       return owned_text(identification->GetComponentName());
     },
     request(Component, "GetComponentName"), "\"GAT\""},
};

// Several interfaces share operations such as GetName and Destroy, so these row names carry an
// interface prefix to stay unique. The two maximum counts answer with 2147483647 and -2147483648,
// the ends of the 32-bit signed range, to catch a result that is cut short or read as unsigned.
const std::vector<OperationRow> flowsheet_rows = {
    {"FlowsheetGetUnitCount", Flowsheet, "GetUnitCount", "return 6",
     [] { return std::to_string(at<ICapeNumericFlowsheet>(Flowsheet)->GetUnitCount()); },
     request(Flowsheet, "GetUnitCount"), "6"},
    {"FlowsheetGetName", Flowsheet, "GetName", "return \"Zelvo Flowsheet\"",
     [] { return owned_text(at<ICapeNumericFlowsheet>(Flowsheet)->GetName()); }, request(Flowsheet, "GetName"),
     "\"Zelvo Flowsheet\""},
    {"FlowsheetDestroy", Flowsheet, "Destroy", "return 1",
     [] { return flag(at<ICapeNumericFlowsheet>(Flowsheet)->Destroy()); }, request(Flowsheet, "Destroy"), "1"},
    {"FlowsheetGetMaximumUnitCount", Flowsheet, "GetMaximumUnitCount", "return 2147483647",
     [] { return std::to_string(at<ICapeNumericFlowsheet>(Flowsheet)->GetMaximumUnitCount()); },
     request(Flowsheet, "GetMaximumUnitCount"), "2147483647"},
    {"FlowsheetGetMaximumStreamCount", Flowsheet, "GetMaximumStreamCount", "return -2147483648",
     [] { return std::to_string(at<ICapeNumericFlowsheet>(Flowsheet)->GetMaximumStreamCount()); },
     request(Flowsheet, "GetMaximumStreamCount"), "-2147483648"},
    {"FlowsheetGetStreamCount", Flowsheet, "GetStreamCount", "return 9",
     [] { return std::to_string(at<ICapeNumericFlowsheet>(Flowsheet)->GetStreamCount()); },
     request(Flowsheet, "GetStreamCount"), "9"},
    {"GetStreamType", ProcessGraph, "GetStreamType", "return 2",
     [] { return std::to_string(at<ICapeNumericProcessGraph>(ProcessGraph)->GetStreamType(7)); },
     request(ProcessGraph, "GetStreamType 7"), "2"},
    {"AddStreamType", ProcessGraph, "AddStreamType", "return",
     [] {
       // The enumerator travels as its number: CapeState1 is recorded as 1 after the stream id -8.
       at<ICapeNumericProcessGraph>(ProcessGraph)->AddStreamType(-8, CapeState1);
       return nothing;
     },
     request(ProcessGraph, "AddStreamType -8 1"), ""},
    {"GetSetOfUnit", ProcessGraph, "GetSetOfUnit", "return 3 5 0 7",
     [] { return owned_ids(at<ICapeNumericProcessGraph>(ProcessGraph)->GetSetOfUnit()); },
     request(ProcessGraph, "GetSetOfUnit"), "3 5 0 7"},
    {"RemoveStream", ProcessGraph, "RemoveStream", "return",
     [] {
       // Id 0 is sent like any other number and must not be treated as a missing argument.
       at<ICapeNumericProcessGraph>(ProcessGraph)->RemoveStream(0);
       return nothing;
     },
     request(ProcessGraph, "RemoveStream 0"), ""},
    {"GetNotTornProperty", ProcessGraph, "GetNotTornProperty", "return 1",
     [] { return flag(at<ICapeNumericProcessGraph>(ProcessGraph)->GetNotTornProperty(4)); },
     request(ProcessGraph, "GetNotTornProperty 4"), "1"},
    {"GetSetOfStreamEmpty", ProcessGraph, "GetSetOfStream", "return 0",
     [] { return owned_ids(at<ICapeNumericProcessGraph>(ProcessGraph)->GetSetOfStream()); },
     request(ProcessGraph, "GetSetOfStream"), "0"},
    {"GetStreamConnection", ProcessGraph, "GetStreamConnection", "return 6 -1",
     [] {
       // 99 occurs nowhere in the reply, so an output argument that the proxy failed to fill would
       // show up in the result, for example as "6 99".
       CORBA_Long from = 99;
       CORBA_Long to = 99;
       // Only the stream id goes out, which is why the request lists a single argument. The two
       // reply values fill from and to in that order.
       at<ICapeNumericProcessGraph>(ProcessGraph)->GetStreamConnection(6, from, to);
       return std::to_string(from) + " " + std::to_string(to);
     },
     request(ProcessGraph, "GetStreamConnection 6"), "6 -1"},
    {"AddStream", ProcessGraph, "AddStream", "return",
     [] {
       // All three numbers differ, so any exchange of stream, source and target would change the
       // recorded request.
       at<ICapeNumericProcessGraph>(ProcessGraph)->AddStream(7, 0, -1);
       return nothing;
     },
     request(ProcessGraph, "AddStream 7 0 -1"), ""},
    {"AddStreamWeight", ProcessGraph, "AddStreamWeight", "return",
     [] {
       // An integer followed by a double, which CDR aligns to eight bytes, so the row also shows
       // that the proxy and the peer agree on any padding between them. The peer prints 0.1 with
       // 17 significant digits.
       at<ICapeNumericProcessGraph>(ProcessGraph)->AddStreamWeight(6, 0.1);
       return nothing;
     },
     request(ProcessGraph, "AddStreamWeight 6 0.10000000000000001"), ""},
    {"AddStreamWeightZero", ProcessGraph, "AddStreamWeight", "return",
     [] {
       // A zero weight is still sent, and the peer prints it as plain 0.
       at<ICapeNumericProcessGraph>(ProcessGraph)->AddStreamWeight(-6, 0.0);
       return nothing;
     },
     request(ProcessGraph, "AddStreamWeight -6 0"), ""},
    {"AddNotTornProperty", ProcessGraph, "AddNotTornProperty", "return",
     [] {
       // Sends the flag as 1, and the AddTornProperty row sends it as 0, so both boolean values
       // are seen on the wire.
       at<ICapeNumericProcessGraph>(ProcessGraph)->AddNotTornProperty(3, 1);
       return nothing;
     },
     request(ProcessGraph, "AddNotTornProperty 3 1"), ""},
    {"GetStreamWeight", ProcessGraph, "GetStreamWeight", "return 2.2250738585072014e-308",
     [] { return rendered(at<ICapeNumericProcessGraph>(ProcessGraph)->GetStreamWeight(8)); },
     request(ProcessGraph, "GetStreamWeight 8"), "2.2250738585072014e-308"},
    {"AddTornProperty", ProcessGraph, "AddTornProperty", "return",
     [] {
       at<ICapeNumericProcessGraph>(ProcessGraph)->AddTornProperty(2, 0);
       return nothing;
     },
     request(ProcessGraph, "AddTornProperty 2 0"), ""},
    {"GetTornProperty", ProcessGraph, "GetTornProperty", "return 0",
     [] { return flag(at<ICapeNumericProcessGraph>(ProcessGraph)->GetTornProperty(2)); },
     request(ProcessGraph, "GetTornProperty 2"), "0"},
    {"SetInitialProcessGraph", PartitionGraph, "SetInitialProcessGraph", "return",
     [] {
       // A named holder, because the graph is looked at again after the call.
       ICapeNumericProcessGraph_var graph = at<ICapeNumericProcessGraph>(ProcessGraph);
       // Passes the holder itself, which converts to the proxy pointer. The argument is only lent:
       // if the call released it, the next line would read a destroyed proxy.
       at<ICapeNumericPartitionGraph>(PartitionGraph)->SetInitialProcessGraph(graph);
       return PeerTest::reference_name(graph.in());  // still ours after the call
     },
     request(PartitionGraph, "SetInitialProcessGraph @ICapeNumericProcessGraph"), "@ICapeNumericProcessGraph"},
    {"SetInitialProcessGraphNil", PartitionGraph, "SetInitialProcessGraph", "return",
     [] {
       // A nil argument is sent as a nil reference, and the peer records it as nil instead of an
       // object name.
       at<ICapeNumericPartitionGraph>(PartitionGraph)->SetInitialProcessGraph(ICapeNumericProcessGraph::_nil());
       return nothing;
     },
     request(PartitionGraph, "SetInitialProcessGraph nil"), ""},
    {"GetInitialProcessGraph", PartitionGraph, "GetInitialProcessGraph", "return @ICapeNumericProcessGraph",
     [] { return owned_reference(at<ICapeNumericPartitionGraph>(PartitionGraph)->GetInitialProcessGraph()); },
     request(PartitionGraph, "GetInitialProcessGraph"), "@ICapeNumericProcessGraph"},
    {"FlowsheetFactoryGetName", FlowsheetFactory, "GetName", "return \"Flowsheet Service\"",
     [] { return owned_text(at<ICapeNumericFlowsheetFactory>(FlowsheetFactory)->GetName()); },
     request(FlowsheetFactory, "GetName"), "\"Flowsheet Service\""},
    {"FlowsheetFactoryDestroy", FlowsheetFactory, "Destroy", "return 0",
     [] { return flag(at<ICapeNumericFlowsheetFactory>(FlowsheetFactory)->Destroy()); },
     request(FlowsheetFactory, "Destroy"), "0"},
    {"CreateFlowsheet", FlowsheetFactory, "CreateFlowsheet", "return @ICapeNumericProcessGraph",
     [] {
       // The operation returns a flowsheet pointer while the scripted object is a process graph;
       // the result shows the name of the object that was actually referred to.
       return owned_reference(
           at<ICapeNumericFlowsheetFactory>(FlowsheetFactory)->CreateFlowsheet(CapeState0, "Zelvo Flowsheet"));
     },
     request(FlowsheetFactory, "CreateFlowsheet 0 \"Zelvo Flowsheet\""), "@ICapeNumericProcessGraph"},
    {"CreateFlowsheetNil", FlowsheetFactory, "CreateFlowsheet", "return nil",
     [] {
       // Covers two edge cases in one row: an empty string argument, recorded as "", and a nil
       // reference in the reply.
       return owned_reference(at<ICapeNumericFlowsheetFactory>(FlowsheetFactory)->CreateFlowsheet(CapeState2, ""));
     },
     request(FlowsheetFactory, "CreateFlowsheet 2 \"\""), "nil"},
};

// The SM and Partitioning prefixes separate operations that both interfaces offer, such as
// GetPartitionCount. The id lists start with their length, so "4 3 1 2 -6" stands for four units:
// 3, 1, 2 and -6.
const std::vector<OperationRow> analysis_rows = {
    {"AnalysisGetName", Analysis, "GetName", "return \"Tearing Analysis\"",
     [] { return owned_text(at<ICapeNumericAnalysis>(Analysis)->GetName()); }, request(Analysis, "GetName"),
     "\"Tearing Analysis\""},
    {"AnalysisDestroy", Analysis, "Destroy", "return 1",
     [] { return flag(at<ICapeNumericAnalysis>(Analysis)->Destroy()); }, request(Analysis, "Destroy"), "1"},
    {"AnalysisGetMaximumUnitCount", Analysis, "GetMaximumUnitCount", "return 100",
     [] { return std::to_string(at<ICapeNumericAnalysis>(Analysis)->GetMaximumUnitCount()); },
     request(Analysis, "GetMaximumUnitCount"), "100"},
    {"AnalysisGetMaximumStreamCount", Analysis, "GetMaximumStreamCount", "return 200",
     [] { return std::to_string(at<ICapeNumericAnalysis>(Analysis)->GetMaximumStreamCount()); },
     request(Analysis, "GetMaximumStreamCount"), "200"},
    {"CheckFlowsheetConsistency", Analysis, "CheckFlowsheetConsistency", "return 1",
     [] {
       // The holder keeps the flowsheet proxy alive while the analysis call writes its reference
       // into the request.
       ICapeNumericFlowsheet_var flowsheet = at<ICapeNumericFlowsheet>(Flowsheet);
       return std::to_string(at<ICapeNumericAnalysis>(Analysis)->CheckFlowsheetConsistency(flowsheet));
     },
     request(Analysis, "CheckFlowsheetConsistency @ICapeNumericFlowsheet"), "1"},
    {"PerformOnProcessGraphView", Analysis, "Perform", "return 0",
     [] {
       ICapeNumericProcessGraph_var graph = at<ICapeNumericProcessGraph>(ProcessGraph);
       // The peer must see the process graph under its own name, whichever view of the proxy the
       // call passes on. Unlike the row before, this one hands over the raw pointer through in().
       return std::to_string(at<ICapeNumericAnalysis>(Analysis)->Perform(graph.in()));
     },
     request(Analysis, "Perform @ICapeNumericProcessGraph"), "0"},
    {"PerformNil", Analysis, "Perform", "return 2",
     [] { return std::to_string(at<ICapeNumericAnalysis>(Analysis)->Perform(nullptr)); },
     request(Analysis, "Perform nil"), "2"},
    {"GetUnits", Sequencing, "GetUnits", "return 4 3 1 2 -6",
     [] { return owned_ids(at<ICapeNumericSequencing>(Sequencing)->GetUnits()); }, request(Sequencing, "GetUnits"),
     "4 3 1 2 -6"},
    {"SMGetPartitionCount", SMAnalysis, "GetPartitionCount", "return 2",
     [] { return std::to_string(at<ICapeNumericSMAnalysis>(SMAnalysis)->GetPartitionCount()); },
     request(SMAnalysis, "GetPartitionCount"), "2"},
    {"GetTornStreamsInPartition", SMAnalysis, "GetTornStreamsInPartition", "return 1 6",
     [] { return owned_ids(at<ICapeNumericSMAnalysis>(SMAnalysis)->GetTornStreamsInPartition(1)); },
     request(SMAnalysis, "GetTornStreamsInPartition 1"), "1 6"},
    {"SMGetUnitsInPartition", SMAnalysis, "GetUnitsInPartition", "return 2 5 6",
     [] { return owned_ids(at<ICapeNumericSMAnalysis>(SMAnalysis)->GetUnitsInPartition(-2)); },
     request(SMAnalysis, "GetUnitsInPartition -2"), "2 5 6"},
    {"TearingImplementation", AnalysisFactory, "TearingImplementation", "return 1",
     [] { return flag(at<ICapeNumericAnalysisFactory>(AnalysisFactory)->TearingImplementation()); },
     request(AnalysisFactory, "TearingImplementation"), "1"},
    {"SMAnalysisImplementation", AnalysisFactory, "SMAnalysisImplementation", "return 0",
     [] { return flag(at<ICapeNumericAnalysisFactory>(AnalysisFactory)->SMAnalysisImplementation()); },
     request(AnalysisFactory, "SMAnalysisImplementation"), "0"},
    {"AnalysisFactoryGetName", AnalysisFactory, "GetName", "return \"Analysis Service\"",
     [] { return owned_text(at<ICapeNumericAnalysisFactory>(AnalysisFactory)->GetName()); },
     request(AnalysisFactory, "GetName"), "\"Analysis Service\""},
    {"AnalysisFactoryDestroy", AnalysisFactory, "Destroy", "return 1",
     [] { return flag(at<ICapeNumericAnalysisFactory>(AnalysisFactory)->Destroy()); },
     request(AnalysisFactory, "Destroy"), "1"},
    {"PartitioningImplementation", AnalysisFactory, "PartitioningImplementation", "return 1",
     [] { return flag(at<ICapeNumericAnalysisFactory>(AnalysisFactory)->PartitioningImplementation()); },
     request(AnalysisFactory, "PartitioningImplementation"), "1"},
    {"SequencingImplementation", AnalysisFactory, "SequencingImplementation", "return 0",
     [] { return flag(at<ICapeNumericAnalysisFactory>(AnalysisFactory)->SequencingImplementation()); },
     request(AnalysisFactory, "SequencingImplementation"), "0"},
    {"CreateNumericAnalysis", AnalysisFactory, "CreateNumericAnalysis", "return @ICapeNumericTearing",
     [] {
       // The static result type is the general analysis, but the reply refers to a tearing object,
       // and that name is what the result shows.
       return owned_reference(
           at<ICapeNumericAnalysisFactory>(AnalysisFactory)->CreateNumericAnalysis(CapeState2, "Tearing Analysis"));
     },
     request(AnalysisFactory, "CreateNumericAnalysis 2 \"Tearing Analysis\""), "@ICapeNumericTearing"},
    {"CreateNumericAnalysisNil", AnalysisFactory, "CreateNumericAnalysis", "return nil",
     [] {
       // The factory may answer with nil; the proxy must return that as a nil reference and not
       // raise.
       return owned_reference(at<ICapeNumericAnalysisFactory>(AnalysisFactory)
                                  ->CreateNumericAnalysis(CapeState1, "Partitioning Analysis"));
     },
     request(AnalysisFactory, "CreateNumericAnalysis 1 \"Partitioning Analysis\""), "nil"},
    {"GetTornStreams", Tearing, "GetTornStreams", "return 1 6",
     [] { return owned_ids(at<ICapeNumericTearing>(Tearing)->GetTornStreams()); }, request(Tearing, "GetTornStreams"),
     "1 6"},
    {"CreateAndCompleteOpenPartitionGraph", Tearing, "CreateAndCompleteOpenPartitionGraph",
     "return @ICapeNumericOpenPartitionGraph",
     [] {
       ICapeNumericFlowsheetFactory_var factory = at<ICapeNumericFlowsheetFactory>(FlowsheetFactory);
       // Sends a string and then a reference, in that order. The factory stays owned by its
       // holder, while the returned graph is adopted and released by owned_reference.
       return owned_reference(at<ICapeNumericTearing>(Tearing)->CreateAndCompleteOpenPartitionGraph("open", factory));
     },
     request(Tearing, "CreateAndCompleteOpenPartitionGraph \"open\" @ICapeNumericFlowsheetFactory"),
     "@ICapeNumericOpenPartitionGraph"},
    {"PartitioningGetPartitionCount", Partitioning, "GetPartitionCount", "return 0",
     [] { return std::to_string(at<ICapeNumericPartitioning>(Partitioning)->GetPartitionCount()); },
     request(Partitioning, "GetPartitionCount"), "0"},
    {"GetExternalSystemId", Partitioning, "GetExternalSystemId", "return -17",
     [] { return std::to_string(at<ICapeNumericPartitioning>(Partitioning)->GetExternalSystemId()); },
     request(Partitioning, "GetExternalSystemId"), "-17"},
    {"SetExternalSystemId", Partitioning, "SetExternalSystemId", "return",
     [] {
       // The result carries no information here, so the negative id in the recorded request is
       // what the row proves.
       at<ICapeNumericPartitioning>(Partitioning)->SetExternalSystemId(-9);
       return nothing;
     },
     request(Partitioning, "SetExternalSystemId -9"), ""},
    {"PartitioningGetUnitsInPartition", Partitioning, "GetUnitsInPartition", "return 6 1 2 3 4 5 6",
     [] { return owned_ids(at<ICapeNumericPartitioning>(Partitioning)->GetUnitsInPartition(1)); },
     request(Partitioning, "GetUnitsInPartition 1"), "6 1 2 3 4 5 6"},
    {"CreateAndCompletePartitionGraph", Partitioning, "CreateAndCompletePartitionGraph",
     "return @ICapeNumericPartitionGraph",
     [] {
       // Three kinds of argument in one call: a negative number, a string and a null factory. The
       // null must reach the peer as nil, after the other two.
       return owned_reference(
           at<ICapeNumericPartitioning>(Partitioning)->CreateAndCompletePartitionGraph(-1, "partitions", nullptr));
     },
     request(Partitioning, "CreateAndCompletePartitionGraph -1 \"partitions\" nil"), "@ICapeNumericPartitionGraph"},
};

class OperationTable : public PeerTest, public ::testing::WithParamInterface<OperationRow> {};

TEST_P(OperationTable, SendsOneRequestAndReturnsTheReply) {
  const OperationRow& row = GetParam();
  // The script has to be in place before row.call(), because the proxy waits for the peer's reply
  // within that call.
  peer().answer(row.object, row.operation, row.answer);
  // Runs the operation. The request list is read only afterwards, since it is this call that fills
  // it.
  EXPECT_EQ(row.call(), row.result);
  // ElementsAre demands exactly one entry, so an additional _is_a or a repeated request fails the
  // row even when the result is right.
  EXPECT_THAT(peer().requests(), ElementsAre(row.request));
}

// Shared by the three instantiations below. GoogleTest rejects duplicate names within an
// instantiation, so a copied row needs a new name.
std::string row_name(const ::testing::TestParamInfo<OperationRow>& info) { return info.param.name; }

// The prefix tells the tables apart in listings, as in
// Utility/OperationTable.SendsOneRequestAndReturnsTheReply/GetLine.
INSTANTIATE_TEST_SUITE_P(Utility, OperationTable, ::testing::ValuesIn(utility_rows), row_name);
// Flowsheet here is only a token that the macro puts into the test name; it has nothing to do with
// the constant of the same name above. The same goes for Analysis in the next instantiation.
INSTANTIATE_TEST_SUITE_P(Flowsheet, OperationTable, ::testing::ValuesIn(flowsheet_rows), row_name);
INSTANTIATE_TEST_SUITE_P(Analysis, OperationTable, ::testing::ValuesIn(analysis_rows), row_name);

// Operations without reply data still wait for the reply, and still raise what it carries.
struct VoidOperationRow {
  // Follows the same naming rule as in OperationRow.
  std::string name;
  std::string object;
  std::string operation;
  // Returns nothing, because the outcome of interest is the exception and not a value.
  std::function<void()> call;
};

// Rows print as their name in test listings.
void PrintTo(const VoidOperationRow& row, std::ostream* out) { *out << row.name; }

class VoidOperationRaises : public PeerTest, public ::testing::WithParamInterface<VoidOperationRow> {};

TEST_P(VoidOperationRaises, TheExceptionOfTheReply) {
  const VoidOperationRow& row = GetParam();
  // The operation name is planted as one of the exception's strings, so each row expects its own
  // text. For AddStream the script reads: raise CapeBAD_INV_ORDER -1 0 "I" "AddStream" "d" "h".
  peer().answer(row.object, row.operation, "raise CapeBAD_INV_ORDER -1 0 \"I\" \"" + row.operation + "\" \"d\" \"h\"");
  // Written out as try and catch because the caught exception's contents are checked too, not just
  // its type.
  try {
    row.call();
    // Reached only if the proxy returned normally, for instance without looking at the reply. An
    // exception of another type passes the handler below and is reported by GoogleTest as a
    // failure.
    FAIL() << row.operation << " returned although the reply carried an exception";
  } catch (const CapeBAD_INV_ORDER& e) {
    // Compares the characters and not the pointers. A match shows that the exception's members
    // were read from the reply, since a default-built exception would not know the operation name.
    EXPECT_STREQ(e.methodName, row.operation.c_str());
  }
}

// The argument values are arbitrary here: this test looks at the exception alone and does not
// compare the recorded requests, which OperationTable does for the same operations.
INSTANTIATE_TEST_SUITE_P(
    NoReplyData, VoidOperationRaises,
    ::testing::Values(
        VoidOperationRow{"Shutdown", Component, "Shutdown", [] { at<ICapeNumericGATComponent>(Component)->Shutdown(); }},
        VoidOperationRow{"AddStream", ProcessGraph, "AddStream",
                         [] { at<ICapeNumericProcessGraph>(ProcessGraph)->AddStream(1, 2, 3); }},
        VoidOperationRow{"AddStreamType", ProcessGraph, "AddStreamType",
                         [] { at<ICapeNumericProcessGraph>(ProcessGraph)->AddStreamType(1, CapeState0); }},
        VoidOperationRow{"RemoveStream", ProcessGraph, "RemoveStream",
                         [] { at<ICapeNumericProcessGraph>(ProcessGraph)->RemoveStream(1); }},
        VoidOperationRow{"SetInitialProcessGraph", PartitionGraph, "SetInitialProcessGraph",
                         [] { at<ICapeNumericPartitionGraph>(PartitionGraph)->SetInitialProcessGraph(nullptr); }},
        VoidOperationRow{"SetExternalSystemId", Partitioning, "SetExternalSystemId",
                         [] { at<ICapeNumericPartitioning>(Partitioning)->SetExternalSystemId(1); }}),
    [](const ::testing::TestParamInfo<VoidOperationRow>& info) { return info.param.name; });
}  // namespace
}  // namespace gatstubs_test
