#include "fuzz/seeds/seed_script.h"

#include "gatstubs/types.h"

namespace fuzz::seeds {
namespace {
using V = ReplyValue;

struct Stream {
  CORBA_Long id, from, to;
  CORBA_Double weight;
};
// The clients' test flowsheet: units 1 to 6 in one cycle closed by stream 6, unit 0
// outside.
constexpr Stream test_flowsheet[] = {{1, 1, 2, 10.0}, {4, 4, 5, 10.0}, {2, 2, 3, 10.0},
                                     {8, 3, 0, 10.0}, {3, 3, 4, 10.0}, {6, 6, 1, 0.0},
                                     {7, 0, 1, 10.0}, {9, 5, 0, 10.0}, {5, 5, 6, 10.0}};
// Streams of the chain whose identifier lists come back in fragments: omniORB splits
// a message that outgrows its buffer.
constexpr CORBA_Long long_chain = 6000;

WriteArguments longs(std::vector<CORBA_Long> values) {
  return [values](ORBostream& out) {
    for (CORBA_Long v : values) out << v;
  };
}
WriteArguments text(std::string value) {
  return [value](ORBostream& out) { out << value.c_str(); };
}
WriteArguments reference(const orb::Ior& ior) {
  return [ior](ORBostream& out) { orb::write_ior(out, ior); };
}
WriteArguments kind_and_name(CapeTriState kind, std::string name) {
  return [kind, name](ORBostream& out) { out << kind << name.c_str(); };
}

void identification_and_report(GatSession& s, const orb::Ior& component) {
  s.call(component, "GetComponentName", V::String);
  s.call(component, "GetComponentDescription", V::String);
  s.call(component, "GetVersionNumber", V::String);
  s.call(component, "ParameterAvailable", V::Boolean);
  s.call(component, "GetParameterList", V::ParameterInfoSeq);
  s.call(component, "ReportAvailable", V::Boolean);
  s.call(component, "GetLineCount", V::Long);
  s.call(component, "GetLine", V::ReportLine, longs({1}));
  s.call(component, "GetLine", V::ReportLine, longs({0}));  // lines count from 1: refused
}

void load_test_flowsheet(GatSession& s, const orb::Ior& flowsheet) {
  for (const Stream& stream : test_flowsheet) {
    s.call(flowsheet, "AddStream", {}, longs({stream.id, stream.from, stream.to}));
  }
  for (const Stream& stream : test_flowsheet) {
    s.call(flowsheet, "AddStreamWeight", {}, [stream](ORBostream& out) { out << stream.id << stream.weight; });
  }
  s.call(flowsheet, "AddStreamType", {}, [](ORBostream& out) { out << CORBA_Long{7} << CapeState0; });
  s.call(flowsheet, "AddStreamType", {}, [](ORBostream& out) { out << CORBA_Long{8} << CapeState1; });
  s.call(flowsheet, "AddStreamType", {}, [](ORBostream& out) { out << CORBA_Long{9} << CapeState1; });
  s.call(flowsheet, "AddNotTornProperty", {}, [](ORBostream& out) { out << CORBA_Long{2} << true; });
}

void read_flowsheet(GatSession& s, const orb::Ior& flowsheet) {
  s.call(flowsheet, "GetName", V::String);
  s.call(flowsheet, "GetUnitCount", V::Long);
  s.call(flowsheet, "GetStreamCount", V::Long);
  s.call(flowsheet, "GetMaximumUnitCount", V::Long);
  s.call(flowsheet, "GetMaximumStreamCount", V::Long);
  s.call(flowsheet, "GetStreamWeight", V::Double, longs({1}));
  s.call(flowsheet, "GetStreamWeight", V::Double, longs({6}));
  s.call(flowsheet, "GetStreamType", V::TriState, longs({8}));
  s.call(flowsheet, "GetSetOfUnit", V::LongSeq);
  s.call(flowsheet, "GetSetOfStream", V::LongSeq);
  s.call(flowsheet, "GetStreamConnection", V::StreamConnection, longs({6}));
  s.call(flowsheet, "GetNotTornProperty", V::Boolean, longs({2}));
  s.call(flowsheet, "GetTornProperty", V::Boolean, longs({2}));
  s.call(flowsheet, "ParameterAvailable", V::Boolean);
  s.call(flowsheet, "GetParameterList", V::ParameterInfoSeq);
}

// Refusals the component answers with CAPE exceptions.
void refused_inputs(GatSession& s, const orb::Ior& flowsheet, const orb::Ior& analysis) {
  s.call(flowsheet, "AddStream", {}, longs({1, 1, 2}));
  s.call(flowsheet, "GetStreamWeight", V::Double, longs({999}));
  s.call(flowsheet, "GetStreamConnection", V::StreamConnection, longs({-1}));
  s.call(analysis, "Perform", V::TriState, reference(orb::Ior{}));
}

void analyses(GatSession& s, const orb::Ior& flowsheet_factory, const orb::Ior& analysis_factory,
              const orb::Ior& flowsheet) {
  s.call(analysis_factory, "GetName", V::String);
  s.call(analysis_factory, "TearingImplementation", V::Boolean);
  s.call(analysis_factory, "PartitioningImplementation", V::Boolean);
  s.call(analysis_factory, "SequencingImplementation", V::Boolean);
  s.call(analysis_factory, "SMAnalysisImplementation", V::Boolean);

  const orb::Ior tearing = s.call(analysis_factory, "CreateNumericAnalysis", V::NumericAnalysis,
                                  kind_and_name(CapeState2, "Tearing Analysis"))
                               .reference("CreateNumericAnalysis");
  s.call(tearing, "CheckFlowsheetConsistency", V::TriState, reference(flowsheet));
  s.call(tearing, "Perform", V::TriState, reference(flowsheet));
  s.call(tearing, "GetTornStreams", V::LongSeq);
  s.call(tearing, "GetName", V::String);
  s.call(tearing, "GetParameterList", V::ParameterInfoSeq);
  s.call(tearing, "CreateAndCompleteOpenPartitionGraph", V::OpenPartitionGraph,
         [flowsheet_factory](ORBostream& out) {
           out << "open partitions";
           orb::write_ior(out, flowsheet_factory);
         });

  const orb::Ior partitioning = s.call(analysis_factory, "CreateNumericAnalysis", V::NumericAnalysis,
                                       kind_and_name(CapeState1, "Partitioning Analysis"))
                                    .reference("CreateNumericAnalysis");
  s.call(partitioning, "Perform", V::TriState, reference(flowsheet));
  s.call(partitioning, "GetPartitionCount", V::Long);
  s.call(partitioning, "GetUnitsInPartition", V::LongSeq, longs({1}));
  s.call(partitioning, "GetExternalSystemId", V::Long);
  const Reply graph = s.call(partitioning, "CreateAndCompletePartitionGraph", V::PartitionGraph,
                             [flowsheet_factory](ORBostream& out) {
                               out << CORBA_Long{1} << "partitions";
                               orb::write_ior(out, flowsheet_factory);
                             });
  if (graph.header.status == orb::giop::ReplyStatus::NoException) {
    s.call(graph.reference("CreateAndCompletePartitionGraph"), "GetInitialProcessGraph", V::ProcessGraph);
  }

  const orb::Ior sequencing = s.call(analysis_factory, "CreateNumericAnalysis", V::NumericAnalysis,
                                     kind_and_name(CapeState0, "Sequencing Analysis"))
                                  .reference("CreateNumericAnalysis");
  s.call(sequencing, "Perform", V::TriState, reference(flowsheet));
  s.call(sequencing, "GetUnits", V::LongSeq);

  refused_inputs(s, flowsheet, tearing);
  for (const orb::Ior* analysis : {&tearing, &partitioning, &sequencing}) s.call(*analysis, "Destroy", V::Boolean);
  // A destroyed object answers OBJECT_NOT_EXIST.
  s.call(tearing, "GetName", V::String);
}

void long_chain_flowsheet(GatSession& s, const orb::Ior& flowsheet_factory) {
  const orb::Ior chain = s.call(flowsheet_factory, "CreateFlowsheet", V::NumericFlowsheet,
                                kind_and_name(CapeState0, "long chain"))
                             .reference("CreateFlowsheet");
  s.set_recording(false);
  for (CORBA_Long id = 1; id <= long_chain; ++id) s.call(chain, "AddStream", {}, longs({id, id, id + 1}));
  s.set_recording(true);
  s.call(chain, "GetSetOfStream", V::LongSeq);
  s.call(chain, "GetSetOfUnit", V::LongSeq);
  s.call(chain, "Destroy", V::Boolean);
}
}  // namespace

void record_contract_session(GatSession& s, const orb::Ior& component) {
  identification_and_report(s, component);
  s.locate(component, "component");
  orb::Ior unknown = component;
  unknown.profiles.at(unknown.next_iiop()).iiop->object_key = {'n', 'o', ' ', 's', 'u', 'c', 'h', ' ', 'o', 'b', 'j', 'e', 'c', 't'};
  s.locate(unknown, "unknown_object");
  s.call(unknown, "GetComponentName", V::String);
  s.call(component, "NoSuchOperation", {});

  const orb::Ior flowsheet_factory = s.call(component, "CreateFlowsheetFactory", V::FlowsheetFactory,
                                            text("Flowsheet Service"))
                                         .reference("CreateFlowsheetFactory");
  s.call(flowsheet_factory, "GetName", V::String);
  const orb::Ior flowsheet = s.call(flowsheet_factory, "CreateFlowsheet", V::NumericFlowsheet,
                                    kind_and_name(CapeState0, "fuzz seeds"))
                                 .reference("CreateFlowsheet");
  load_test_flowsheet(s, flowsheet);
  read_flowsheet(s, flowsheet);

  const orb::Ior analysis_factory = s.call(component, "CreateAnalysisFactory", V::AnalysisFactory,
                                           text("Analysis Factory"))
                                        .reference("CreateAnalysisFactory");
  analyses(s, flowsheet_factory, analysis_factory, flowsheet);
  long_chain_flowsheet(s, flowsheet_factory);
  identification_and_report(s, component);  // the report now counts live objects

  s.call(flowsheet, "Destroy", V::Boolean);
  s.call(analysis_factory, "Destroy", V::Boolean);
  s.call(flowsheet_factory, "Destroy", V::Boolean);
}

std::vector<std::string> fault_rules_for_seeds() {
  return {
      "GetComponentName@1=cape:CapeBAD_INV_ORDER:-1:0:ICapeUtilityIdentification:GetComponentName:asked too early:none",
      "GetComponentName@2=cape:CapeBAD_PARAM:-2:1:ICapeUtilityIdentification:GetComponentName:no such name:help.txt",
      "GetComponentName@3=cape:CapeIMP_LIMIT:-3:2:ICapeUtilityIdentification:GetComponentName:too many names:none",
      "GetComponentName@4=cape:CapeNO_IMPLEMENT:0:1:ICapeUtilityIdentification:GetComponentName:not here:none",
      "GetComponentName@5=cape:CapeNO_CONVERGE:-5:1:ICapeUtilityIdentification:GetComponentName:diverged: twice:none",
      "GetComponentName@6=cape:CapeUNKNOWN:2147483647:2:ICapeUtilityIdentification:GetComponentName:what:none",
      // A completion status of 3: the CapeTriState range check inside an exception.
      "GetComponentDescription=cape:CapeBAD_PARAM:7:3:ICapeUtilityIdentification:GetComponentDescription:3:none",
      "GetVersionNumber@1=system:TRANSIENT:3:NO",
      "GetVersionNumber@2=system:BAD_PARAM:5:YES",
      "GetVersionNumber@3=system:NO_MEMORY:0:MAYBE",
      "GetVersionNumber@4=return:",
      "GetLine=tristate3",
      "GetLineCount=return:-2147483648",
      "ReportAvailable=return:true",
      "CreateFlowsheetFactory@1=nil",
      "CreateAnalysisFactory@1=wrong-type",
      "GetStreamType=tristate3",
      "GetSetOfUnit=return:",
      "GetSetOfStream=return:-1,0,2147483647",
      "GetStreamWeight=return:-0.0",
  };
}

void record_fault_session(GatSession& s, const orb::Ior& component) {
  for (int i = 0; i < 6; ++i) s.call(component, "GetComponentName", V::String);
  s.call(component, "GetComponentDescription", V::String);
  for (int i = 0; i < 4; ++i) s.call(component, "GetVersionNumber", V::String);
  s.call(component, "GetLine", V::ReportLine, longs({1}));
  s.call(component, "GetLineCount", V::Long);
  s.call(component, "ReportAvailable", V::Boolean);
  s.call(component, "CreateFlowsheetFactory", V::FlowsheetFactory, text("Flowsheet Service"));
  s.call(component, "CreateAnalysisFactory", V::AnalysisFactory, text("Analysis Factory"));

  const orb::Ior flowsheet_factory = s.call(component, "CreateFlowsheetFactory", V::FlowsheetFactory,
                                            text("Flowsheet Service"))
                                         .reference("CreateFlowsheetFactory");
  const orb::Ior flowsheet = s.call(flowsheet_factory, "CreateFlowsheet", V::NumericFlowsheet,
                                    kind_and_name(CapeState0, "faults"))
                                 .reference("CreateFlowsheet");
  s.call(flowsheet, "AddStream", {}, longs({1, 1, 2}));
  s.call(flowsheet, "GetStreamType", V::TriState, longs({1}));
  s.call(flowsheet, "GetSetOfUnit", V::LongSeq);
  s.call(flowsheet, "GetSetOfStream", V::LongSeq);
  s.call(flowsheet, "GetStreamWeight", V::Double, longs({1}));
  s.call(flowsheet, "Destroy", V::Boolean);
  s.call(flowsheet_factory, "Destroy", V::Boolean);
}
}  // namespace fuzz::seeds
