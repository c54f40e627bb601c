// Area "lifecycle": factories and every object kind created and destroyed, calls
// on destroyed objects, objects independent of their factories.
#include "gatcheck/checks.h"

#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

// Destroy must answer true; the object must then stop working. Which exception a
// destroyed object raises is the component's choice and is noted, not graded.
template <class X, class Probe>
void destroy_and_probe(CheckContext& c, X* object, const std::string& what, Probe&& probe) {
  Session& s = c.session();
  const bool destroyed = s.call("Destroy", "", [&] { return object->Destroy(); });
  if (!destroyed) {
    c.warn("Destroy() on " + what, "", "answers false: the object says it was not destroyed");
    return;
  }
  try {
    s.call("GetName", "", probe);
  } catch (const CORBA_Exception& e) {
    c.note(std::string("a destroyed object answers with ") + e._name());
    return;
  }
  c.fail("GetName() on " + what + " after Destroy() answered true", "", "the object still answers: it survived Destroy");
}

// The partitioning's external system id: what SetExternalSystemId stores,
// GetExternalSystemId reads back (its meaning is the component's).
void check_external_system_id(CheckContext& c, ICapeNumericAnalysis* analysis) {
  Session& s = c.session();
  Ref<ICapeNumericPartitioning> view(ICapeNumericPartitioning::_narrow(static_cast<CORBA_Object*>(analysis)));
  const CORBA_Long id = 4711;
  s.call("SetExternalSystemId", arguments_text(id), [&] { view->SetExternalSystemId(id); });
  const std::int32_t got = s.call("GetExternalSystemId", "", [&] { return view->GetExternalSystemId(); });
  if (got != id) {
    c.warn("GetExternalSystemId()", "a partitioning analysis",
           "answers " + std::to_string(got) + " after SetExternalSystemId(" + std::to_string(id) + ")");
  }
}

}  // namespace

void check_factories(CheckContext& c) {
  Session& s = c.session();
  ICapeNumericGATComponent* component = s.component();
  Ref<ICapeNumericFlowsheetFactory> flowsheets = s.call("CreateFlowsheetFactory", arguments_text(std::string("Flowsheet Service")),
                                                        [&] { return component->CreateFlowsheetFactory("Flowsheet Service"); });
  if (c.expect(flowsheets != nullptr, "CreateFlowsheetFactory(\"Flowsheet Service\")", "", "returned nil")) {
    s.call("GetName", "", [&] { return flowsheets->GetName(); });
    destroy_and_probe(c, flowsheets.get(), "flowsheet factory", [&] { return flowsheets->GetName(); });
  }
  for (const char* name : {"Analysis Factory", "Analysis Service"}) {
    Ref<ICapeNumericAnalysisFactory> analyses = s.call("CreateAnalysisFactory", arguments_text(std::string(name)),
                                                       [&] { return component->CreateAnalysisFactory(name); });
    if (!c.expect(analyses != nullptr, std::string("CreateAnalysisFactory(\"") + name + "\")", "", "returned nil")) continue;
    s.call("GetName", "", [&] { return analyses->GetName(); });
    destroy_and_probe(c, analyses.get(), "analysis factory", [&] { return analyses->GetName(); });
  }
}

void check_flowsheet_kinds(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  for (std::uint32_t kind = 0; kind <= 2; ++kind) {
    const std::string operation = "CreateFlowsheet(" + std::to_string(kind) + ", \"gatcheck kind\")";
    Ref<ICapeNumericFlowsheet> flowsheet;
    try {
      flowsheet = s.call("CreateFlowsheet", arguments_text(kind, std::string("gatcheck kind")), [&] {
        return bench.flowsheets()->CreateFlowsheet(static_cast<CapeTriState>(kind), "gatcheck kind");
      });
    } catch (const CORBA_UserException& e) {
      // Kind 0 is what the clients need; the others are the component's to offer.
      if (kind == 0) c.fail(operation, "", "refused: " + exception_text(e));
      else c.note("flowsheet kind " + std::to_string(kind) + " refused: " + exception_text(e));
      continue;
    }
    if (!c.expect(flowsheet != nullptr, operation, "", "returned nil")) continue;
    if (kind == 0) {
      Ref<ICapeNumericProcessGraph> graph(ICapeNumericProcessGraph::_narrow(flowsheet.get()));
      c.expect(graph != nullptr, operation, "", "the flowsheet is not an ICapeNumericProcessGraph, which the clients need");
    }
    s.call("GetName", "", [&] { return flowsheet->GetName(); });
    destroy_and_probe(c, flowsheet.get(), "flowsheet of kind " + std::to_string(kind), [&] { return flowsheet->GetName(); });
  }
}

void check_analysis_kinds(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  RemoteFlowsheet flowsheet(s, bench.flowsheets(), test_flowsheet());
  for (AnalysisKind kind : {AnalysisKind::partitioning, AnalysisKind::tearing, AnalysisKind::sequencing,
                            AnalysisKind::sm_analysis}) {
    // The runs of each kind say whether it is implemented and how it is made.
    const AnalysisRuns& runs = c.analyses().runs(s, kind);
    if (!runs.available) {
      if (runs.unavailable.verdict == Verdict::skip) c.note(runs.unavailable.operation + " " + runs.unavailable.what);
      else c.add(runs.unavailable);
      continue;
    }
    std::string made_by;
    std::string why;
    Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, bench.analyses(), kind, made_by, why);
    if (!c.expect(analysis != nullptr, made_by, "", why)) continue;
    s.call("GetName", "", [&] { return analysis->GetName(); });
    const std::int32_t units = s.call("GetMaximumUnitCount", "", [&] { return analysis->GetMaximumUnitCount(); });
    const std::int32_t streams = s.call("GetMaximumStreamCount", "", [&] { return analysis->GetMaximumStreamCount(); });
    if (units < 0 || streams < 0) {
      c.warn("GetMaximumUnitCount(), GetMaximumStreamCount()", analysis_kind_name(kind),
             "negative limits " + std::to_string(units) + ", " + std::to_string(streams));
    }
    // What the verdict means is the component's; a valid flowsheet must not be refused.
    try {
      s.call("CheckFlowsheetConsistency", "the test flowsheet",
             [&] { return analysis->CheckFlowsheetConsistency(flowsheet.flowsheet()); });
    } catch (const CORBA_UserException& e) {
      c.warn("CheckFlowsheetConsistency(the test flowsheet)", analysis_kind_name(kind), "raised " + exception_text(e));
    }
    if (kind == AnalysisKind::partitioning) check_external_system_id(c, analysis.get());
    destroy_and_probe(c, analysis.get(), std::string(analysis_kind_name(kind)) + " analysis",
                      [&] { return analysis->GetName(); });
  }
}

void check_independence(CheckContext& c) {
  Session& s = c.session();
  ICapeNumericGATComponent* component = s.component();
  Ref<ICapeNumericFlowsheetFactory> factory = s.call("CreateFlowsheetFactory", arguments_text(std::string("Flowsheet Service")),
                                                     [&] { return component->CreateFlowsheetFactory("Flowsheet Service"); });
  if (!c.expect(factory != nullptr, "CreateFlowsheetFactory(\"Flowsheet Service\")", "", "returned nil")) return;
  Ref<ICapeNumericProcessGraph> graph = create_process_graph(s, factory.get(), "gatcheck orphan");
  s.call("Destroy", "", [&] { return factory->Destroy(); });
  try {
    load_case(s, graph.get(), test_flowsheet());
    const std::int32_t count = s.call("GetStreamCount", "", [&] { return graph->GetStreamCount(); });
    c.expect(count == 9, "GetStreamCount()", "the test flowsheet, loaded after its factory was destroyed",
             "answers " + std::to_string(count) + ", not 9");
  } catch (const CORBA_Exception& e) {
    c.warn(Session::last_call(), "a flowsheet whose factory was destroyed",
           "raised " + exception_text(e) + ": the flowsheet did not outlive its factory");
  }
  destroy_quietly(s, graph.get());
}

}  // namespace gatcheck
