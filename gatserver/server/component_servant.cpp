#include "server/component_servant.h"

#include <string>

#include "server/analysis_factory_servant.h"
#include "server/flowsheet_factory_servant.h"

namespace gatserver {
namespace {
template <class T>
CORBA::Object_ptr activate_new(ServerContext& context, const std::string& name) {
  PortableServer::Servant_var<T> servant = new T(context, name);
  return context.registry().activate(*servant);
}
}  // namespace

ComponentServant::ComponentServant(ServerContext& context)
    : Servant(context, "ICapeNumericGATComponent", ObjectGroup::component) {}

char* ComponentServant::GetComponentDescription() {
  Call call = begin("GetComponentDescription");
  return to_corba_string(call.text_override().value_or(component_identity.description));
}

char* ComponentServant::GetComponentName() {
  Call call = begin("GetComponentName");
  return to_corba_string(call.text_override().value_or(component_identity.name));
}

char* ComponentServant::GetVersionNumber() {
  Call call = begin("GetVersionNumber");
  return to_corba_string(call.text_override().value_or(component_identity.version));
}

std::vector<ReportEntry> ComponentServant::report_lines() const {
  const auto live = context().registry().live_counts();
  auto count = [&](ObjectGroup group) { return std::to_string(live[static_cast<std::size_t>(group)]); };
  std::vector<ReportEntry> lines{
      {0, std::string("component: ") + component_identity.name + " " + component_identity.version},
      {0, "live objects: flowsheet factories " + count(ObjectGroup::flowsheet_factory) + ", flowsheets " +
              count(ObjectGroup::flowsheet) + ", analysis factories " + count(ObjectGroup::analysis_factory) +
              ", analyses " + count(ObjectGroup::analysis)}};
  for (ReportEntry& entry : context().analysis_report().lines()) lines.push_back(std::move(entry));
  return lines;
}

CapeReportLine* ComponentServant::GetLine(CORBA::Long lineIndex) {
  Call call = begin("GetLine", lineIndex);
  const std::vector<ReportEntry> lines = report_lines();
  if (lineIndex < 1 || static_cast<std::size_t>(lineIndex) > lines.size()) {
    call.refuse(analysis::ErrorKind::bad_parameter,
                "line " + std::to_string(lineIndex) + " is outside 1.." + std::to_string(lines.size()));
  }
  const ReportEntry& entry = lines[static_cast<std::size_t>(lineIndex - 1)];
  CapeReportLine_var line = new CapeReportLine;
  line->number = lineIndex;
  line->state = call.tristate_override().value_or(static_cast<CapeTriState>(entry.state));
  line->text = call.corrupts(Corruption::empty_line) ? "" : entry.text.c_str();
  return line._retn();
}

CORBA::Boolean ComponentServant::ReportAvailable() {
  Call call = begin("ReportAvailable");
  return call.boolean_override().value_or(true);
}

CORBA::Long ComponentServant::GetLineCount() {
  Call call = begin("GetLineCount");
  if (auto value = call.long_override()) return *value;
  return static_cast<CORBA::Long>(report_lines().size());
}

void ComponentServant::Shutdown() {
  begin("Shutdown");
  context().request_stop();
}

ICapeNumericFlowsheetFactory_ptr ComponentServant::CreateFlowsheetFactory(const char* factoryName) {
  Call call = begin("CreateFlowsheetFactory", factoryName);
  if (call.wants_nil()) return ICapeNumericFlowsheetFactory::_nil();
  if (call.wants_wrong_type()) {
    // An analysis factory where a flowsheet factory was asked for.
    CORBA::Object_var other = activate_new<AnalysisFactoryServant>(context(), "Analysis Factory");
    return ICapeNumericFlowsheetFactory::_unchecked_narrow(other);
  }
  if (std::string(factoryName) != flowsheet_factory_name) {
    call.refuse(analysis::ErrorKind::bad_parameter, "no flowsheet factory named \"" + std::string(factoryName) +
                                                   "\"; this component offers \"Flowsheet Service\"");
  }
  CORBA::Object_var factory = activate_new<FlowsheetFactoryServant>(context(), factoryName);
  return ICapeNumericFlowsheetFactory::_narrow(factory);
}

ICapeNumericAnalysisFactory_ptr ComponentServant::CreateAnalysisFactory(const char* factoryName) {
  Call call = begin("CreateAnalysisFactory", factoryName);
  if (call.wants_nil()) return ICapeNumericAnalysisFactory::_nil();
  if (call.wants_wrong_type()) {
    // A flowsheet factory where an analysis factory was asked for.
    CORBA::Object_var other = activate_new<FlowsheetFactoryServant>(context(), flowsheet_factory_name);
    return ICapeNumericAnalysisFactory::_unchecked_narrow(other);
  }
  const std::string name = factoryName;
  if (name != "Analysis Factory" && name != "Analysis Service") {
    call.refuse(analysis::ErrorKind::bad_parameter, "no analysis factory named \"" + name +
                                                   "\"; this component offers \"Analysis Factory\" and \"Analysis "
                                                   "Service\"");
  }
  CORBA::Object_var factory = activate_new<AnalysisFactoryServant>(context(), name);
  return ICapeNumericAnalysisFactory::_narrow(factory);
}

}  // namespace gatserver
