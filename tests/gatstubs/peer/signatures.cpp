#include "signatures.h"

#include <algorithm>
#include <stdexcept>

namespace peer {
namespace {
using W = Wire;

const std::vector<Interface>& contract() {
  static const std::vector<Interface> interfaces = {
      {"ICapeUtilityReport", {},
       {{"GetLine", {W::Long}, W::ReportLine, {}},
        {"ReportAvailable", {}, W::Boolean, {}},
        {"GetLineCount", {}, W::Long, {}}}},
      {"ICapeUtilityIdentification", {},
       {{"GetComponentDescription", {}, W::String, {}},
        {"GetComponentName", {}, W::String, {}},
        {"GetVersionNumber", {}, W::String, {}}}},
      {"ICapeUtilityParameter", {},
       {{"ParameterAvailable", {}, W::Boolean, {}},
        {"GetParameterList", {}, W::ParameterInfoSeq, {}},
        {"SetParameter", {W::String, W::Long, W::Long, W::Long}, W::Void, {}}}},
      {"ICapeNumericFlowsheet", {"ICapeUtilityParameter"},
       {{"GetUnitCount", {}, W::Long, {}},
        {"GetName", {}, W::String, {}},
        {"Destroy", {}, W::Boolean, {}},
        {"GetMaximumUnitCount", {}, W::Long, {}},
        {"GetMaximumStreamCount", {}, W::Long, {}},
        {"GetStreamCount", {}, W::Long, {}}}},
      {"ICapeNumericProcessGraph", {"ICapeNumericFlowsheet"},
       {{"GetStreamType", {W::Long}, W::TriState, {}},
        {"AddStreamType", {W::Long, W::TriState}, W::Void, {}},
        {"GetSetOfUnit", {}, W::LongSeq, {}},
        {"RemoveStream", {W::Long}, W::Void, {}},
        {"GetNotTornProperty", {W::Long}, W::Boolean, {}},
        {"GetSetOfStream", {}, W::LongSeq, {}},
        {"GetStreamConnection", {W::Long}, W::Void, {W::Long, W::Long}},
        {"AddStream", {W::Long, W::Long, W::Long}, W::Void, {}},
        {"AddStreamWeight", {W::Long, W::Double}, W::Void, {}},
        {"AddNotTornProperty", {W::Long, W::Boolean}, W::Void, {}},
        {"GetStreamWeight", {W::Long}, W::Double, {}},
        {"AddTornProperty", {W::Long, W::Boolean}, W::Void, {}},
        {"GetTornProperty", {W::Long}, W::Boolean, {}}}},
      {"ICapeNumericPartitionGraph", {"ICapeNumericProcessGraph"},
       {{"SetInitialProcessGraph", {W::Reference}, W::Void, {}},
        {"GetInitialProcessGraph", {}, W::Reference, {}}}},
      {"ICapeNumericOpenPartitionGraph", {"ICapeNumericPartitionGraph"}, {}},
      {"ICapeNumericAnalysis", {"ICapeUtilityParameter"},
       {{"GetName", {}, W::String, {}},
        {"Destroy", {}, W::Boolean, {}},
        {"GetMaximumUnitCount", {}, W::Long, {}},
        {"GetMaximumStreamCount", {}, W::Long, {}},
        {"CheckFlowsheetConsistency", {W::Reference}, W::TriState, {}},
        {"Perform", {W::Reference}, W::TriState, {}}}},
      {"ICapeNumericSequencing", {"ICapeNumericAnalysis"}, {{"GetUnits", {}, W::LongSeq, {}}}},
      {"ICapeNumericSMAnalysis", {"ICapeNumericAnalysis"},
       {{"GetPartitionCount", {}, W::Long, {}},
        {"GetTornStreamsInPartition", {W::Long}, W::LongSeq, {}},
        {"GetUnitsInPartition", {W::Long}, W::LongSeq, {}}}},
      {"ICapeNumericFlowsheetFactory", {"ICapeUtilityParameter"},
       {{"GetName", {}, W::String, {}},
        {"Destroy", {}, W::Boolean, {}},
        {"CreateFlowsheet", {W::TriState, W::String}, W::Reference, {}}}},
      {"ICapeNumericAnalysisFactory", {"ICapeUtilityParameter"},
       {{"TearingImplementation", {}, W::Boolean, {}},
        {"SMAnalysisImplementation", {}, W::Boolean, {}},
        {"GetName", {}, W::String, {}},
        {"Destroy", {}, W::Boolean, {}},
        {"PartitioningImplementation", {}, W::Boolean, {}},
        {"SequencingImplementation", {}, W::Boolean, {}},
        {"CreateNumericAnalysis", {W::TriState, W::String}, W::Reference, {}}}},
      {"ICapeNumericTearing", {"ICapeNumericAnalysis"},
       {{"GetTornStreams", {}, W::LongSeq, {}},
        {"CreateAndCompleteOpenPartitionGraph", {W::String, W::Reference}, W::Reference, {}}}},
      {"ICapeNumericPartitioning", {"ICapeNumericAnalysis"},
       {{"GetPartitionCount", {}, W::Long, {}},
        {"GetExternalSystemId", {}, W::Long, {}},
        {"SetExternalSystemId", {W::Long}, W::Void, {}},
        {"GetUnitsInPartition", {W::Long}, W::LongSeq, {}},
        {"CreateAndCompletePartitionGraph", {W::Long, W::String, W::Reference}, W::Reference, {}}}},
      {"ICapeNumericGATComponent", {"ICapeUtilityIdentification", "ICapeUtilityParameter", "ICapeUtilityReport"},
       {{"Shutdown", {}, W::Void, {}},
        {"CreateFlowsheetFactory", {W::String}, W::Reference, {}},
        {"CreateAnalysisFactory", {W::String}, W::Reference, {}}}},
  };
  return interfaces;
}
}  // namespace

const Interface& interface_named(const std::string& name) {
  for (const Interface& interface : contract()) {
    if (interface.name == name) return interface;
  }
  throw std::out_of_range("no interface " + name);
}

const Operation* find_operation(const Interface& interface, const std::string& operation) {
  for (const Operation& op : interface.operations) {
    if (op.name == operation) return &op;
  }
  for (const std::string& base : interface.bases) {
    if (const Operation* op = find_operation(interface_named(base), operation)) return op;
  }
  return nullptr;
}

bool is_a(const Interface& interface, const std::string& id) {
  if (id == "IDL:omg.org/CORBA/Object:1.0" || id == repository_id(interface.name)) return true;
  return std::any_of(interface.bases.begin(), interface.bases.end(),
                     [&](const std::string& base) { return is_a(interface_named(base), id); });
}

std::string repository_id(const std::string& interface_name) { return "IDL:" + interface_name + ":1.0"; }
}  // namespace peer
