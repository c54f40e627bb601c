#include "server/analysis_factory_servant.h"

#include "server/analysis_servants.h"

namespace gatserver {
namespace {
constexpr const char* kind_zero_analysis = "KindZeroAnalysis";

// What wrong-type hands out instead: a neighbouring kind of analysis (tearing and
// SM analysis both tear; partitioning and sequencing both order the partitions).
AnalysisKind other_kind(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::partitioning: return AnalysisKind::sequencing;
    case AnalysisKind::tearing: return AnalysisKind::sm_analysis;
    case AnalysisKind::sequencing: return AnalysisKind::partitioning;
    case AnalysisKind::sm_analysis: return AnalysisKind::tearing;
  }
  return AnalysisKind::partitioning;
}
}  // namespace

AnalysisFactoryServant::AnalysisFactoryServant(ServerContext& context, std::string name)
    : Servant(context, "ICapeNumericAnalysisFactory", ObjectGroup::analysis_factory), name_(std::move(name)) {
  parameters_.add(kind_zero_analysis,
                  "what CreateNumericAnalysis makes for kind 0: 0 a sequencing analysis, 1 an SM analysis", 0, 0, 1);
}

CORBA::Boolean AnalysisFactoryServant::implemented(const char* operation) {
  Call call = begin(operation);
  return call.boolean_override().value_or(true);
}

CORBA::Boolean AnalysisFactoryServant::TearingImplementation() { return implemented("TearingImplementation"); }
CORBA::Boolean AnalysisFactoryServant::SMAnalysisImplementation() { return implemented("SMAnalysisImplementation"); }
CORBA::Boolean AnalysisFactoryServant::PartitioningImplementation() {
  return implemented("PartitioningImplementation");
}
CORBA::Boolean AnalysisFactoryServant::SequencingImplementation() { return implemented("SequencingImplementation"); }

char* AnalysisFactoryServant::GetName() {
  Call call = begin("GetName");
  return to_corba_string(call.text_override().value_or(name_));
}

CORBA::Boolean AnalysisFactoryServant::Destroy() {
  Call call = begin("Destroy");
  retire(call);
  return call.boolean_override().value_or(true);
}

ICapeNumericAnalysis_ptr AnalysisFactoryServant::CreateNumericAnalysis(CapeTriState analysisKind,
                                                                       const char* analysisName) {
  Call call = begin("CreateNumericAnalysis", analysisKind, analysisName);
  if (call.wants_nil()) return ICapeNumericAnalysis::_nil();
  AnalysisKind kind = AnalysisKind::sequencing;
  switch (static_cast<int>(analysisKind)) {
    case 0: kind = parameter_value(kind_zero_analysis) == 1 ? AnalysisKind::sm_analysis : AnalysisKind::sequencing; break;
    case 1: kind = AnalysisKind::partitioning; break;
    case 2: kind = AnalysisKind::tearing; break;
    default:
      call.refuse(analysis::ErrorKind::bad_parameter,
                  "analysis kind " + std::to_string(static_cast<int>(analysisKind)) + " is not 0, 1 or 2");
  }
  if (call.wants_wrong_type()) kind = other_kind(kind);
  CORBA::Object_var analysis = create_analysis(context(), kind, analysisName);
  return ICapeNumericAnalysis::_narrow(analysis);
}

}  // namespace gatserver
