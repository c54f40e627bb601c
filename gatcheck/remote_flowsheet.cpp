#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {

Workbench::Workbench(Session& session) : session_(session) {
  ICapeNumericGATComponent* component = session.component();
  flowsheets_ = session.call("CreateFlowsheetFactory", arguments_text(std::string("Flowsheet Service")),
                             [&] { return component->CreateFlowsheetFactory("Flowsheet Service"); });
  if (!flowsheets_) throw CheckFailure("CreateFlowsheetFactory(\"Flowsheet Service\")", "returned nil");
  analyses_ = session.call("CreateAnalysisFactory", arguments_text(std::string("Analysis Factory")),
                           [&] { return component->CreateAnalysisFactory("Analysis Factory"); });
  if (!analyses_) throw CheckFailure("CreateAnalysisFactory(\"Analysis Factory\")", "returned nil");
}

Workbench::~Workbench() {
  destroy_quietly(session_, analyses_.get());
  destroy_quietly(session_, flowsheets_.get());
}

Ref<ICapeNumericProcessGraph> create_process_graph(Session& session, ICapeNumericFlowsheetFactory* factory,
                                                   const std::string& name) {
  Ref<ICapeNumericFlowsheet> created = session.call("CreateFlowsheet", arguments_text(0u, name), [&] {
    return factory->CreateFlowsheet(CapeState0, name.c_str());
  });
  const std::string operation = "CreateFlowsheet(0, " + value_text(name) + ")";
  if (!created) throw CheckFailure(operation, "returned nil");
  Ref<ICapeNumericProcessGraph> graph(ICapeNumericProcessGraph::_narrow(created.get()));
  if (!graph) {
    destroy_quietly(session, created.get());
    throw CheckFailure(operation, "returned a flowsheet that is not an ICapeNumericProcessGraph");
  }
  return graph;
}

void load_case(Session& session, ICapeNumericProcessGraph* graph, const FlowsheetCase& flowsheet) {
  for (const analysis::Stream& s : flowsheet.streams) {
    session.call("AddStream", arguments_text(s.id, s.from, s.to), [&] { graph->AddStream(s.id, s.from, s.to); });
  }
  for (const analysis::Stream& s : flowsheet.streams) {
    session.call("AddStreamWeight", arguments_text(s.id, s.weight), [&] { graph->AddStreamWeight(s.id, s.weight); });
  }
  for (const analysis::Stream& s : flowsheet.streams) {
    if (!s.type_set) continue;
    const auto type = static_cast<CapeTriState>(s.type);
    session.call("AddStreamType", arguments_text(s.id, static_cast<std::uint32_t>(type)),
                 [&] { graph->AddStreamType(s.id, type); });
  }
  for (const analysis::Stream& s : flowsheet.streams) {
    if (s.torn) session.call("AddTornProperty", arguments_text(s.id, true), [&] { graph->AddTornProperty(s.id, 1); });
    if (s.not_torn) {
      session.call("AddNotTornProperty", arguments_text(s.id, true), [&] { graph->AddNotTornProperty(s.id, 1); });
    }
  }
}

RemoteFlowsheet::RemoteFlowsheet(Session& session, ICapeNumericFlowsheetFactory* factory, const FlowsheetCase& flowsheet)
    : session_(session), graph_(create_process_graph(session, factory, "gatcheck " + flowsheet.shape)) {
  try {
    load_case(session, graph_.get(), flowsheet);
  } catch (...) {
    destroy_quietly(session_, graph_.get());
    throw;
  }
}

RemoteFlowsheet::~RemoteFlowsheet() { destroy_quietly(session_, graph_.get()); }

}  // namespace gatcheck
