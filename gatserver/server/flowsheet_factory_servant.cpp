#include "server/flowsheet_factory_servant.h"

#include "server/flowsheet_servants.h"

namespace gatserver {

FlowsheetFactoryServant::FlowsheetFactoryServant(ServerContext& context, std::string name)
    : Servant(context, "ICapeNumericFlowsheetFactory", ObjectGroup::flowsheet_factory), name_(std::move(name)) {}

char* FlowsheetFactoryServant::GetName() {
  Call call = begin("GetName");
  return to_corba_string(call.text_override().value_or(name_));
}

CORBA::Boolean FlowsheetFactoryServant::Destroy() {
  Call call = begin("Destroy");
  retire(call);
  return call.boolean_override().value_or(true);
}

ICapeNumericFlowsheet_ptr FlowsheetFactoryServant::CreateFlowsheet(CapeTriState flowsheetKind,
                                                                   const char* flowsheetName) {
  Call call = begin("CreateFlowsheet", flowsheetKind, flowsheetName);
  if (call.wants_nil()) return ICapeNumericFlowsheet::_nil();
  GraphKind kind = GraphKind::process_graph;
  if (call.wants_wrong_type()) {
    kind = GraphKind::plain_flowsheet;  // a flowsheet, but not a process graph
  } else {
    switch (static_cast<int>(flowsheetKind)) {
      case 0: kind = GraphKind::process_graph; break;
      case 1: kind = GraphKind::partition_graph; break;
      case 2: kind = GraphKind::open_partition_graph; break;
      default:
        call.refuse(analysis::ErrorKind::bad_parameter,
                    "flowsheet kind " + std::to_string(static_cast<int>(flowsheetKind)) + " is not 0, 1 or 2");
    }
  }
  CORBA::Object_var flowsheet = create_flowsheet(context(), kind, flowsheetName);
  return ICapeNumericFlowsheet::_narrow(flowsheet);
}

}  // namespace gatserver
