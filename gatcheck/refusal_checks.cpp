// Area "refusals": unknown and duplicate ids, out-of-range CapeTriState values,
// nil arguments, results asked for before Perform and partitions that do not exist.
#include "gatcheck/checks.h"

#include <algorithm>

#include "gatcheck/refusal.h"
#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

constexpr CORBA_Long unknown_stream = 987654321;
const char* const on_test_flowsheet = "the test flowsheet";
const char* const too_early = "CapeBAD_INV_ORDER";

}  // namespace

void check_unknown_stream(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  RemoteFlowsheet f(s, bench.flowsheets(), test_flowsheet());
  ICapeNumericProcessGraph* g = f.graph();
  const CORBA_Long id = unknown_stream;
  const std::string args = arguments_text(id);
  expect_refusal(c, "GetStreamWeight", args, on_test_flowsheet, [&] { return g->GetStreamWeight(id); });
  expect_refusal(c, "GetStreamType", args, on_test_flowsheet, [&] { return g->GetStreamType(id); });
  expect_refusal(c, "GetTornProperty", args, on_test_flowsheet, [&] { return g->GetTornProperty(id); });
  expect_refusal(c, "GetNotTornProperty", args, on_test_flowsheet, [&] { return g->GetNotTornProperty(id); });
  expect_refusal(c, "GetStreamConnection", args, on_test_flowsheet, [&] {
    CORBA_Long from = 0;
    CORBA_Long to = 0;
    g->GetStreamConnection(id, from, to);
  });
  expect_refusal(c, "RemoveStream", args, on_test_flowsheet, [&] { g->RemoveStream(id); });
  expect_refusal(c, "AddStreamWeight", arguments_text(id, 1.0), on_test_flowsheet, [&] { g->AddStreamWeight(id, 1.0); });
  expect_refusal(c, "AddTornProperty", arguments_text(id, true), on_test_flowsheet, [&] { g->AddTornProperty(id, 1); });
  // Whatever was refused or accepted, no stream came of it.
  std::vector<std::int32_t> ids = s.call("GetSetOfStream", "", [&] { return g->GetSetOfStream(); });
  std::sort(ids.begin(), ids.end());
  c.expect(ids == std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}, "GetSetOfStream()", on_test_flowsheet,
           "answers " + value_text(ids) + " after the calls on the unknown stream " + std::to_string(id));
}

void check_duplicate_stream(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  RemoteFlowsheet f(s, bench.flowsheets(), test_flowsheet());
  ICapeNumericProcessGraph* g = f.graph();
  const std::string inputs = on_test_flowsheet + std::string(", which holds stream 1 (1 -> 2)");
  bool refused = false;
  expect_refusal(c, "AddStream", arguments_text(1, 4, 6), inputs, [&] {
    try {
      g->AddStream(1, 4, 6);
    } catch (const CORBA_Exception&) {
      refused = true;
      throw;
    }
  });
  // Whatever the answer, stream 1 must still be the stream first added; a refused
  // call must have changed nothing.
  CORBA_Long from = 0;
  CORBA_Long to = 0;
  s.call("GetStreamConnection", arguments_text(1), [&] { g->GetStreamConnection(1, from, to); });
  const std::int32_t count = s.call("GetStreamCount", "", [&] { return g->GetStreamCount(); });
  if (refused && (from != 1 || to != 2 || count != 9)) {
    c.fail("GetStreamConnection(1), GetStreamCount()", inputs,
           "answer " + std::to_string(from) + " -> " + std::to_string(to) + " and " + std::to_string(count) +
               " streams after the duplicate AddStream(1, 4, 6) was refused: the refused call was half done");
  } else if (from == 4 && to == 6) {
    c.warn("GetStreamConnection(1)", on_test_flowsheet, "a second AddStream(1, 4, 6) replaced stream 1 (1 -> 2)");
  } else {
    c.expect(from == 1 && to == 2, "GetStreamConnection(1)", on_test_flowsheet,
             "answers " + std::to_string(from) + " -> " + std::to_string(to) + " after a duplicate AddStream");
  }
}

void check_tristate_range(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  RemoteFlowsheet f(s, bench.flowsheets(), test_flowsheet());
  ICapeNumericProcessGraph* g = f.graph();
  const auto three = static_cast<CapeTriState>(3);
  expect_refusal(c, "AddStreamType", arguments_text(1, 3u), on_test_flowsheet, [&] { g->AddStreamType(1, three); });
  expect_refusal(c, "CreateFlowsheet", arguments_text(3u, std::string("gatcheck kind 3")), "",
                 [&] { return bench.flowsheets()->CreateFlowsheet(three, "gatcheck kind 3"); });
  expect_refusal(c, "CreateNumericAnalysis", arguments_text(3u, std::string("gatcheck kind 3")), "",
                 [&] { return bench.analyses()->CreateNumericAnalysis(three, "gatcheck kind 3"); });
}

void check_nil_arguments(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  std::string made_by;
  std::string why;
  Ref<ICapeNumericAnalysis> tearing = create_analysis_of_kind(s, bench.analyses(), AnalysisKind::tearing, made_by, why);
  if (!c.expect(tearing != nullptr, made_by, "", why)) return;
  ICapeNumericAnalysis* a = tearing.get();
  expect_refusal(c, "Perform", "nil", "", [&] { return a->Perform(nullptr); });
  expect_refusal(c, "CheckFlowsheetConsistency", "nil", "", [&] { return a->CheckFlowsheetConsistency(nullptr); });
  {
    RemoteFlowsheet f(s, bench.flowsheets(), test_flowsheet());
    s.call("Perform", "the test flowsheet", [&] { return a->Perform(f.flowsheet()); },
           s.analysis_timeout_ms(test_flowsheet().streams.size()));
    Ref<ICapeNumericTearing> view(ICapeNumericTearing::_narrow(static_cast<CORBA_Object*>(a)));
    try {
      Ref<ICapeNumericOpenPartitionGraph> graph = s.call("CreateAndCompleteOpenPartitionGraph", "\"gatcheck\", nil",
                                                          [&] { return view->CreateAndCompleteOpenPartitionGraph("gatcheck", nullptr); });
      if (graph) {
        c.warn("CreateAndCompleteOpenPartitionGraph(\"gatcheck\", nil)", on_test_flowsheet,
               "made a graph without a flowsheet factory");
        destroy_quietly(s, graph.get());
      } else {
        c.warn("CreateAndCompleteOpenPartitionGraph(\"gatcheck\", nil)", on_test_flowsheet,
               "answered nil instead of refusing");
      }
    } catch (const CapeNO_IMPLEMENT&) {
      c.note("CreateAndCompleteOpenPartitionGraph is not implemented");
    } catch (const CORBA_Exception& e) {
      grade_refusal(c, "CreateAndCompleteOpenPartitionGraph(\"gatcheck\", nil)", on_test_flowsheet, &e);
    }
  }
  destroy_quietly(s, a);
}

void check_results_before_perform(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  for (AnalysisKind kind : {AnalysisKind::partitioning, AnalysisKind::tearing}) {
    std::string made_by;
    std::string why;
    Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, bench.analyses(), kind, made_by, why);
    if (!analysis) continue;  // lifecycle.analysis-kinds reports it
    CORBA_Object* object = analysis.get();
    const std::string inputs = std::string("a fresh ") + analysis_kind_name(kind) + " analysis";
    if (kind == AnalysisKind::partitioning) {
      Ref<ICapeNumericPartitioning> view(ICapeNumericPartitioning::_narrow(object));
      expect_refusal(c, "GetPartitionCount", "", inputs, [&] { return view->GetPartitionCount(); }, too_early);
      expect_refusal(c, "GetUnitsInPartition", "1", inputs, [&] { return view->GetUnitsInPartition(1); }, too_early);
    } else {
      Ref<ICapeNumericTearing> view(ICapeNumericTearing::_narrow(object));
      expect_refusal(c, "GetTornStreams", "", inputs, [&] { return view->GetTornStreams(); }, too_early);
    }
    destroy_quietly(s, analysis.get());
  }
}

void check_partition_number(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  std::string made_by;
  std::string why;
  Ref<ICapeNumericAnalysis> analysis =
      create_analysis_of_kind(s, bench.analyses(), AnalysisKind::partitioning, made_by, why);
  if (!analysis) return;  // lifecycle.analysis-kinds reports it
  RemoteFlowsheet f(s, bench.flowsheets(), test_flowsheet());
  s.call("Perform", "the test flowsheet", [&] { return analysis->Perform(f.flowsheet()); },
         s.analysis_timeout_ms(test_flowsheet().streams.size()));
  Ref<ICapeNumericPartitioning> view(ICapeNumericPartitioning::_narrow(static_cast<CORBA_Object*>(analysis.get())));
  const CORBA_Long count = s.call("GetPartitionCount", "", [&] { return view->GetPartitionCount(); });
  for (CORBA_Long number : {CORBA_Long(0), CORBA_Long(count + 1), CORBA_Long(-1)}) {
    expect_refusal(c, "GetUnitsInPartition", arguments_text(number),
                   on_test_flowsheet + std::string(" with ") + std::to_string(count) + " partitions",
                   [&] { return view->GetUnitsInPartition(number); });
  }
  destroy_quietly(s, analysis.get());
}

}  // namespace gatcheck
