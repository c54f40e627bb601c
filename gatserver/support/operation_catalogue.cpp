#include "support/operation_catalogue.h"

namespace gatserver {

const char* describe(ResultKind kind) {
  switch (kind) {
    case ResultKind::none: return "nothing";
    case ResultKind::boolean: return "a boolean";
    case ResultKind::long_integer: return "a long";
    case ResultKind::real: return "a double";
    case ResultKind::text: return "a string";
    case ResultKind::tristate: return "a CapeTriState";
    case ResultKind::long_sequence: return "a LongSeq";
    case ResultKind::object: return "an object reference";
    case ResultKind::report_line: return "a CapeReportLine";
    case ResultKind::parameter_list: return "a CapeParameterInfoSeq";
  }
  return "?";
}

const OperationCatalogue& OperationCatalogue::contract() {
  static const OperationCatalogue catalogue;
  return catalogue;
}

OperationCatalogue::OperationCatalogue() {
  interfaces_ = {
      {"ICapeUtilityReport", {}},
      {"ICapeUtilityIdentification", {}},
      {"ICapeUtilityParameter", {}},
      {"ICapeNumericFlowsheet", {"ICapeUtilityParameter"}},
      {"ICapeNumericProcessGraph", {"ICapeNumericFlowsheet"}},
      {"ICapeNumericPartitionGraph", {"ICapeNumericProcessGraph"}},
      {"ICapeNumericOpenPartitionGraph", {"ICapeNumericPartitionGraph"}},
      {"ICapeNumericAnalysis", {"ICapeUtilityParameter"}},
      {"ICapeNumericSequencing", {"ICapeNumericAnalysis"}},
      {"ICapeNumericSMAnalysis", {"ICapeNumericAnalysis"}},
      {"ICapeNumericFlowsheetFactory", {"ICapeUtilityParameter"}},
      {"ICapeNumericAnalysisFactory", {"ICapeUtilityParameter"}},
      {"ICapeNumericTearing", {"ICapeNumericAnalysis"}},
      {"ICapeNumericPartitioning", {"ICapeNumericAnalysis"}},
      {"ICapeNumericGATComponent", {"ICapeUtilityIdentification", "ICapeUtilityParameter", "ICapeUtilityReport"}},
  };
  using R = ResultKind;
  entries_ = {
      {"ICapeUtilityReport", "GetLine", R::report_line},
      {"ICapeUtilityReport", "ReportAvailable", R::boolean},
      {"ICapeUtilityReport", "GetLineCount", R::long_integer},
      {"ICapeUtilityIdentification", "GetComponentDescription", R::text},
      {"ICapeUtilityIdentification", "GetComponentName", R::text},
      {"ICapeUtilityIdentification", "GetVersionNumber", R::text},
      {"ICapeUtilityParameter", "ParameterAvailable", R::boolean},
      {"ICapeUtilityParameter", "GetParameterList", R::parameter_list},
      {"ICapeUtilityParameter", "SetParameter", R::none},
      {"ICapeNumericFlowsheet", "GetUnitCount", R::long_integer},
      {"ICapeNumericFlowsheet", "GetName", R::text},
      {"ICapeNumericFlowsheet", "Destroy", R::boolean},
      {"ICapeNumericFlowsheet", "GetMaximumUnitCount", R::long_integer},
      {"ICapeNumericFlowsheet", "GetMaximumStreamCount", R::long_integer},
      {"ICapeNumericFlowsheet", "GetStreamCount", R::long_integer},
      {"ICapeNumericProcessGraph", "GetStreamType", R::tristate},
      {"ICapeNumericProcessGraph", "AddStreamType", R::none},
      {"ICapeNumericProcessGraph", "GetSetOfUnit", R::long_sequence},
      {"ICapeNumericProcessGraph", "RemoveStream", R::none},
      {"ICapeNumericProcessGraph", "GetNotTornProperty", R::boolean},
      {"ICapeNumericProcessGraph", "GetSetOfStream", R::long_sequence},
      {"ICapeNumericProcessGraph", "GetStreamConnection", R::none},
      {"ICapeNumericProcessGraph", "AddStream", R::none},
      {"ICapeNumericProcessGraph", "AddStreamWeight", R::none},
      {"ICapeNumericProcessGraph", "AddNotTornProperty", R::none},
      {"ICapeNumericProcessGraph", "GetStreamWeight", R::real},
      {"ICapeNumericProcessGraph", "AddTornProperty", R::none},
      {"ICapeNumericProcessGraph", "GetTornProperty", R::boolean},
      {"ICapeNumericPartitionGraph", "SetInitialProcessGraph", R::none},
      {"ICapeNumericPartitionGraph", "GetInitialProcessGraph", R::object},
      {"ICapeNumericAnalysis", "GetName", R::text},
      {"ICapeNumericAnalysis", "Destroy", R::boolean},
      {"ICapeNumericAnalysis", "GetMaximumUnitCount", R::long_integer},
      {"ICapeNumericAnalysis", "GetMaximumStreamCount", R::long_integer},
      {"ICapeNumericAnalysis", "CheckFlowsheetConsistency", R::tristate},
      {"ICapeNumericAnalysis", "Perform", R::tristate},
      {"ICapeNumericSequencing", "GetUnits", R::long_sequence},
      {"ICapeNumericSMAnalysis", "GetPartitionCount", R::long_integer},
      {"ICapeNumericSMAnalysis", "GetTornStreamsInPartition", R::long_sequence},
      {"ICapeNumericSMAnalysis", "GetUnitsInPartition", R::long_sequence},
      {"ICapeNumericFlowsheetFactory", "GetName", R::text},
      {"ICapeNumericFlowsheetFactory", "Destroy", R::boolean},
      {"ICapeNumericFlowsheetFactory", "CreateFlowsheet", R::object},
      {"ICapeNumericAnalysisFactory", "TearingImplementation", R::boolean},
      {"ICapeNumericAnalysisFactory", "SMAnalysisImplementation", R::boolean},
      {"ICapeNumericAnalysisFactory", "GetName", R::text},
      {"ICapeNumericAnalysisFactory", "Destroy", R::boolean},
      {"ICapeNumericAnalysisFactory", "PartitioningImplementation", R::boolean},
      {"ICapeNumericAnalysisFactory", "SequencingImplementation", R::boolean},
      {"ICapeNumericAnalysisFactory", "CreateNumericAnalysis", R::object},
      {"ICapeNumericTearing", "GetTornStreams", R::long_sequence},
      {"ICapeNumericTearing", "CreateAndCompleteOpenPartitionGraph", R::object},
      {"ICapeNumericPartitioning", "GetPartitionCount", R::long_integer},
      {"ICapeNumericPartitioning", "GetExternalSystemId", R::long_integer},
      {"ICapeNumericPartitioning", "SetExternalSystemId", R::none},
      {"ICapeNumericPartitioning", "GetUnitsInPartition", R::long_sequence},
      {"ICapeNumericPartitioning", "CreateAndCompletePartitionGraph", R::object},
      {"ICapeNumericGATComponent", "Shutdown", R::none},
      {"ICapeNumericGATComponent", "CreateFlowsheetFactory", R::object},
      {"ICapeNumericGATComponent", "CreateAnalysisFactory", R::object},
  };
}

const OperationCatalogue::InterfaceEntry* OperationCatalogue::find(const std::string& interface_name) const {
  for (const InterfaceEntry& entry : interfaces_) {
    if (interface_name == entry.name) return &entry;
  }
  return nullptr;
}

bool OperationCatalogue::has_interface(const std::string& interface_name) const {
  return find(interface_name) != nullptr;
}

bool OperationCatalogue::derives_from(const std::string& interface_name, const std::string& base) const {
  if (interface_name == base) return true;
  const InterfaceEntry* entry = find(interface_name);
  if (entry == nullptr) return false;
  for (const char* parent : entry->bases) {
    if (derives_from(parent, base)) return true;
  }
  return false;
}

std::vector<OperationEntry> OperationCatalogue::declarations(const std::string& operation) const {
  std::vector<OperationEntry> out;
  for (const OperationEntry& entry : entries_) {
    if (operation == entry.operation) out.push_back(entry);
  }
  return out;
}

std::optional<OperationEntry> OperationCatalogue::offered(const std::string& interface_name,
                                                          const std::string& operation) const {
  for (const OperationEntry& entry : declarations(operation)) {
    if (derives_from(interface_name, entry.interface_name)) return entry;
  }
  return std::nullopt;
}

}  // namespace gatserver
