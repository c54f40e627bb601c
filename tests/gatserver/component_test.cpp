// gatserver through CORBA: an omniORB client drives every interface group of a
// server process started for the test.
#include <gtest/gtest.h>

#include <thread>

#include "cape_fields.h"
#include "server_fixture.h"

namespace {

using gat_test::cape_raised_by;
using gat_test::CapeFields;
using gat_test::RunningServer;
using gat_test::values;
using gat_test::Workbench;

class Component : public ::testing::Test {
 protected:
  RunningServer server;
  ICapeNumericGATComponent_ptr component = server.component();

  std::vector<std::string> report() {
    std::vector<std::string> lines;
    const CORBA::Long count = component->GetLineCount();
    for (CORBA::Long i = 1; i <= count; ++i) {
      CapeReportLine_var line = component->GetLine(i);
      EXPECT_EQ(line->number, i);
      lines.push_back(line->text.in());
    }
    return lines;
  }
  std::string live_objects() {
    for (const std::string& line : report()) {
      if (line.rfind("live objects:", 0) == 0) return line;
    }
    return "";
  }
  ICapeNumericAnalysis_ptr analysis(Workbench& bench, CapeTriState kind, const char* name) {
    return bench.analysis_factory->CreateNumericAnalysis(kind, name);
  }
};

TEST_F(Component, IdentifiesItselfAndHasNoParameters) {
  CORBA::String_var name = component->GetComponentName();
  CORBA::String_var version = component->GetVersionNumber();
  CORBA::String_var description = component->GetComponentDescription();
  EXPECT_STREQ(name.in(), "GAT Reference Component");
  EXPECT_STREQ(version.in(), "1.0");
  EXPECT_NE(std::string(description.in()).find("tearing"), std::string::npos);
  EXPECT_FALSE(component->ParameterAvailable());
  CapeParameterInfoSeq_var parameters = component->GetParameterList();
  EXPECT_EQ(parameters->length(), 0u);
  auto refused = cape_raised_by([&] { component->SetParameter("Anything", 1, 0, 0); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->exception, "CapeBAD_PARAM");
  EXPECT_NE(refused->description.find("no parameters"), std::string::npos) << refused->description;
}

TEST_F(Component, ReportCountsLiveObjectsAndDestroyedOnesLeave) {
  EXPECT_TRUE(component->ReportAvailable());
  EXPECT_EQ(live_objects(), "live objects: flowsheet factories 0, flowsheets 0, analysis factories 0, analyses 0");
  {
    Workbench bench(component);
    ICapeNumericAnalysis_var tearing = analysis(bench, CapeState2, "Tearing Analysis");
    EXPECT_EQ(live_objects(), "live objects: flowsheet factories 1, flowsheets 1, analysis factories 1, analyses 1");
    tearing->Destroy();
    bench.analysis_factory->Destroy();
    bench.graph->Destroy();
    EXPECT_EQ(live_objects(), "live objects: flowsheet factories 1, flowsheets 0, analysis factories 0, analyses 0");
    bench.flowsheet_factory->Destroy();
  }
  EXPECT_EQ(live_objects(), "live objects: flowsheet factories 0, flowsheets 0, analysis factories 0, analyses 0");
  auto refused = cape_raised_by([&] { CapeReportLine_var l = component->GetLine(0); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->exception, "CapeBAD_PARAM");
  EXPECT_NE(refused->description.find("line 0 is outside 1..2"), std::string::npos) << refused->description;
}

TEST_F(Component, ProcessGraphReadsBackWhatWasStored) {
  Workbench bench(component);
  ICapeNumericProcessGraph_ptr g = bench.graph.in();
  g->AddNotTornProperty(3, true);
  g->AddTornProperty(4, true);
  EXPECT_EQ(g->GetUnitCount(), 6);
  EXPECT_EQ(g->GetStreamCount(), 9);
  LongSeq_var units = g->GetSetOfUnit();
  EXPECT_EQ(values(units), (std::vector<CORBA::Long>{1, 2, 3, 4, 5, 6}));
  LongSeq_var streams = g->GetSetOfStream();
  EXPECT_EQ(values(streams), (std::vector<CORBA::Long>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  CORBA::Long from = -1, to = -1;
  g->GetStreamConnection(8, from, to);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 0);
  EXPECT_EQ(g->GetStreamWeight(6), 0.0);
  EXPECT_EQ(g->GetStreamWeight(5), 10.0);
  EXPECT_EQ(g->GetStreamType(7), CapeState0);
  EXPECT_EQ(g->GetStreamType(8), CapeState1);
  EXPECT_EQ(g->GetStreamType(2), CapeState2);  // never set: an internal stream
  EXPECT_TRUE(g->GetNotTornProperty(3));
  EXPECT_FALSE(g->GetNotTornProperty(4));
  EXPECT_TRUE(g->GetTornProperty(4));
  EXPECT_FALSE(g->GetTornProperty(3));
  CORBA::String_var name = g->GetName();
  EXPECT_STREQ(name.in(), "Test Flowsheet");
  g->RemoveStream(9);
  EXPECT_EQ(g->GetStreamCount(), 8);
  EXPECT_EQ(g->GetMaximumStreamCount(), 1'000'000);
  EXPECT_EQ(g->GetMaximumUnitCount(), 1'000'000);
}

struct RefusedCase {
  std::string name;
  std::function<void(ICapeNumericGATComponent_ptr, Workbench&)> call;
  std::string exception, interface_name, method, description_part;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

class RefusedInput : public Component, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedInput, RaisesTheFittingCapeException) {
  Workbench bench(component);
  const RefusedCase& c = GetParam();
  auto raised = cape_raised_by([&] { c.call(component, bench); });
  ASSERT_TRUE(raised) << "accepted";
  EXPECT_EQ(raised->exception, c.exception);
  EXPECT_EQ(raised->interface_name, c.interface_name);
  EXPECT_EQ(raised->method_name, c.method);
  EXPECT_NE(raised->description.find(c.description_part), std::string::npos) << raised->description;
}

ICapeNumericAnalysis_ptr make(Workbench& bench, CapeTriState kind) {
  return bench.analysis_factory->CreateNumericAnalysis(kind, "Some Analysis");
}

INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedInput,
    ::testing::ValuesIn(std::vector<RefusedCase>{
        {"UnknownStreamId", [](auto, Workbench& b) { b.graph->GetStreamWeight(99); }, "CapeBAD_PARAM",
         "ICapeNumericProcessGraph", "GetStreamWeight", "stream 99 is not in the flowsheet"},
        {"StreamAddedTwice", [](auto, Workbench& b) { b.graph->AddStream(4, 1, 2); }, "CapeBAD_PARAM",
         "ICapeNumericProcessGraph", "AddStream", "stream 4 is already in the flowsheet"},
        {"NegativeWeight", [](auto, Workbench& b) { b.graph->AddStreamWeight(4, -1.0); }, "CapeBAD_PARAM",
         "ICapeNumericProcessGraph", "AddStreamWeight", "weight -1 of stream 4 is negative"},
        {"MoreStreamsThanTheLimit",
         [](auto, Workbench& b) {
           b.graph->SetParameter("MaximumStreamCount", 10, 0, 0);
           b.graph->AddStream(10, 6, 7);
           b.graph->AddStream(11, 7, 6);
         },
         "CapeIMP_LIMIT", "ICapeNumericProcessGraph", "AddStream", "at most 10 streams"},
        {"LimitBelowWhatIsHeld", [](auto, Workbench& b) { b.graph->SetParameter("MaximumUnitCount", 5, 0, 0); },
         "CapeBAD_PARAM", "ICapeNumericProcessGraph", "SetParameter", "below the 6 units"},
        {"UnknownFlowsheetFactoryName", [](ICapeNumericGATComponent_ptr c, auto&) { c->CreateFlowsheetFactory("X"); },
         "CapeBAD_PARAM", "ICapeNumericGATComponent", "CreateFlowsheetFactory", "no flowsheet factory named \"X\""},
        {"UnknownAnalysisFactoryName",
         [](ICapeNumericGATComponent_ptr c, auto&) { c->CreateAnalysisFactory("Analysis"); }, "CapeBAD_PARAM",
         "ICapeNumericGATComponent", "CreateAnalysisFactory", "no analysis factory named \"Analysis\""},
        {"NilFlowsheet",
         [](auto, Workbench& b) {
           ICapeNumericAnalysis_var a = make(b, CapeState2);
           a->Perform(ICapeNumericFlowsheet::_nil());
         },
         "CapeBAD_PARAM", "ICapeNumericTearing", "Perform", "the flowsheet is nil"},
        {"DestroyedFlowsheet",
         [](auto, Workbench& b) {
           ICapeNumericAnalysis_var a = make(b, CapeState1);
           b.graph->Destroy();
           a->Perform(b.graph);
         },
         "CapeBAD_PARAM", "ICapeNumericPartitioning", "Perform", "ICapeNumericProcessGraph#3 has been destroyed"},
        {"ResultsBeforePerform",
         [](auto, Workbench& b) {
           ICapeNumericAnalysis_var a = make(b, CapeState2);
           ICapeNumericTearing_var t = ICapeNumericTearing::_narrow(a);
           LongSeq_var torn = t->GetTornStreams();
         },
         "CapeBAD_INV_ORDER", "ICapeNumericTearing", "GetTornStreams", "Perform has not succeeded"},
        {"PartitionOutOfRange",
         [](auto, Workbench& b) {
           ICapeNumericAnalysis_var a = make(b, CapeState1);
           a->Perform(b.graph);
           ICapeNumericPartitioning_var p = ICapeNumericPartitioning::_narrow(a);
           LongSeq_var units = p->GetUnitsInPartition(2);
         },
         "CapeBAD_PARAM", "ICapeNumericPartitioning", "GetUnitsInPartition", "partition 2 is outside 1..1"},
        {"CycleOfNotTornStreams",
         [](auto, Workbench& b) {
           for (CORBA::Long s = 1; s <= 6; ++s) b.graph->AddNotTornProperty(s, true);
           ICapeNumericAnalysis_var a = make(b, CapeState2);
           a->Perform(b.graph);
         },
         "CapeBAD_PARAM", "ICapeNumericTearing", "Perform", "cycle of not-torn streams"},
        {"ParameterOutOfRange",
         [](auto, Workbench& b) {
           ICapeNumericAnalysis_var a = make(b, CapeState2);
           a->SetParameter("TimeBudgetMs", -1, 0, 0);
         },
         "CapeBAD_PARAM", "ICapeNumericTearing", "SetParameter", "outside 0..3600000"},
        {"UnknownParameter",
         [](auto, Workbench& b) { b.analysis_factory->SetParameter("Speed", 1, 0, 0); }, "CapeBAD_PARAM",
         "ICapeNumericAnalysisFactory", "SetParameter", "known: KindZeroAnalysis"},
        {"PartitionGraphFromNilFactory",
         [](auto, Workbench& b) {
           ICapeNumericAnalysis_var a = make(b, CapeState1);
           a->Perform(b.graph);
           ICapeNumericPartitioning_var p = ICapeNumericPartitioning::_narrow(a);
           ICapeNumericPartitionGraph_var g =
               p->CreateAndCompletePartitionGraph(0, "P", ICapeNumericFlowsheetFactory::_nil());
         },
         "CapeBAD_PARAM", "ICapeNumericPartitioning", "CreateAndCompletePartitionGraph",
         "the flowsheet factory is nil"},
    }),
    [](const auto& info) { return info.param.name; });

TEST_F(Component, FlowsheetOfAnotherComponentIsRefused) {
  RunningServer other;
  Workbench theirs(other.component());
  Workbench ours(component);
  ICapeNumericAnalysis_var tearing = ours.analysis_factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
  auto raised = cape_raised_by([&] { tearing->Perform(theirs.graph); });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->exception, "CapeBAD_PARAM");
  EXPECT_NE(raised->description.find("not an object of this component"), std::string::npos) << raised->description;
  EXPECT_EQ(tearing->CheckFlowsheetConsistency(ours.graph), CapeState0);
}

struct DestroyCase {
  std::string name;
  // Destroys one object of the bench and calls it again, which must fail.
  std::function<void(Workbench&)> destroy_then_call;
};

std::ostream& operator<<(std::ostream& os, const DestroyCase& c) { return os << c.name; }

class AfterDestroy : public Component, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(AfterDestroy, CallsRaiseObjectNotExist) {
  Workbench bench(component);
  EXPECT_THROW(GetParam().destroy_then_call(bench), CORBA::OBJECT_NOT_EXIST);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, AfterDestroy,
    ::testing::ValuesIn(std::vector<DestroyCase>{
        {"FlowsheetFactory",
         [](Workbench& b) {
           EXPECT_TRUE(b.flowsheet_factory->Destroy());
           CORBA::String_var name = b.flowsheet_factory->GetName();
         }},
        {"ProcessGraph",
         [](Workbench& b) {
           b.graph->Destroy();
           b.graph->GetStreamCount();
         }},
        {"DestroyTwice",
         [](Workbench& b) {
           b.graph->Destroy();
           b.graph->Destroy();
         }},
        {"AnalysisFactory",
         [](Workbench& b) {
           b.analysis_factory->Destroy();
           b.analysis_factory->TearingImplementation();
         }},
        {"Analysis",
         [](Workbench& b) {
           ICapeNumericAnalysis_var a = b.analysis_factory->CreateNumericAnalysis(CapeState1, "P");
           a->Destroy();
           CORBA::String_var name = a->GetName();
         }},
    }),
    [](const auto& info) { return info.param.name; });

TEST_F(Component, TearingGivesStream6ProvenMinimal) {
  Workbench bench(component);
  ICapeNumericAnalysis_var a = bench.analysis_factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
  EXPECT_TRUE(a->ParameterAvailable());
  EXPECT_EQ(a->Perform(bench.graph), CapeState0);
  ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(a);
  ASSERT_FALSE(CORBA::is_nil(tearing));
  LongSeq_var torn = tearing->GetTornStreams();
  EXPECT_EQ(values(torn), std::vector<CORBA::Long>{6});
  const std::vector<std::string> lines = report();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "torn streams: 1, total torn weight 0"), lines.end());
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.rfind("tear set proven minimal: weight 0, lower bound 0 (", 0) == 0;
                         }),
            lines.end());

  // An open partition graph: every stream but the torn one, with the analysed
  // graph as its initial process graph.
  ICapeNumericOpenPartitionGraph_var open =
      tearing->CreateAndCompleteOpenPartitionGraph("Opened", bench.flowsheet_factory);
  LongSeq_var streams = open->GetSetOfStream();
  EXPECT_EQ(values(streams), (std::vector<CORBA::Long>{1, 2, 3, 4, 5, 7, 8, 9}));
  ICapeNumericProcessGraph_var initial = open->GetInitialProcessGraph();
  EXPECT_TRUE(initial->_is_equivalent(bench.graph));
  EXPECT_EQ(open->GetStreamWeight(1), 10.0);
}

TEST_F(Component, TimeBudgetIsAParameterAndItsEndIsReported) {
  Workbench bench(component);
  ICapeNumericAnalysis_var a = bench.analysis_factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
  CapeParameterInfoSeq_var parameters = a->GetParameterList();
  ASSERT_EQ(parameters->length(), 1u);
  EXPECT_STREQ(parameters[0].name.in(), "TimeBudgetMs");
  EXPECT_EQ(parameters[0].value2, 60000.0);  // the default
  a->SetParameter("TimeBudgetMs", 0, 0, 0);
  // The test flowsheet needs no time: its tear weighs 0, which no bound undercuts.
  EXPECT_EQ(a->Perform(bench.graph), CapeState0);

  // A tournament on 30 units (one stream between every two, either way) is not
  // proven in 50 ms.
  a->SetParameter("TimeBudgetMs", 50, 0, 0);
  ICapeNumericProcessGraph_var tournament = ICapeNumericProcessGraph::_narrow(
      bench.flowsheet_factory->CreateFlowsheet(CapeState0, "Tournament"));
  CORBA::Long id = 1;
  for (CORBA::Long u = 1; u <= 30; ++u) {
    for (CORBA::Long v = u + 1; v <= 30; ++v, ++id) {
      if ((u * 7 + v * 13) % 3 == 0) tournament->AddStream(id, v, u); else tournament->AddStream(id, u, v);
    }
  }
  EXPECT_EQ(a->Perform(tournament), CapeState1);
  const std::vector<std::string> lines = report();
  const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("best found ", 0) == 0; });
  ASSERT_NE(line, lines.end());
  EXPECT_NE(line->find(", gap "), std::string::npos) << *line;
  // The budget's work ran out first, or on a busy machine its wall-clock end
  // came first, which the line then adds.
  const std::string reached = ", time budget reached";
  const std::string bound_met = ", time bound met (the answer may differ on a faster or idler machine)";
  const std::string end = line->find(bound_met) == std::string::npos ? reached : reached + bound_met;
  ASSERT_GE(line->size(), end.size()) << *line;
  EXPECT_EQ(line->substr(line->size() - end.size()), end) << *line;
  tournament->Destroy();
}

TEST_F(Component, PartitioningAndItsPartitionGraph) {
  Workbench bench(component, false);
  EXPECT_TRUE(bench.analysis_factory->PartitioningImplementation());
  ICapeNumericAnalysis_var a = bench.analysis_factory->CreateNumericAnalysis(CapeState1, "Partitioning Analysis");
  EXPECT_FALSE(a->ParameterAvailable());
  bench.graph->AddStream(10, 6, 7);  // one more partition after the cycle
  EXPECT_EQ(a->Perform(bench.graph), CapeState0);
  ICapeNumericPartitioning_var p = ICapeNumericPartitioning::_narrow(a);
  ASSERT_EQ(p->GetPartitionCount(), 2);
  LongSeq_var first = p->GetUnitsInPartition(1);
  LongSeq_var second = p->GetUnitsInPartition(2);
  EXPECT_EQ(values(first), (std::vector<CORBA::Long>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(values(second), std::vector<CORBA::Long>{7});
  p->SetExternalSystemId(42);
  EXPECT_EQ(p->GetExternalSystemId(), 42);

  ICapeNumericPartitionGraph_var condensed = p->CreateAndCompletePartitionGraph(0, "Condensed", bench.flowsheet_factory);
  LongSeq_var units = condensed->GetSetOfUnit();
  EXPECT_EQ(values(units), (std::vector<CORBA::Long>{1, 2}));
  LongSeq_var streams = condensed->GetSetOfStream();
  EXPECT_EQ(values(streams), (std::vector<CORBA::Long>{7, 8, 9, 10}));
  CORBA::Long from = -1, to = -1;
  condensed->GetStreamConnection(10, from, to);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 2);
  ICapeNumericProcessGraph_var initial = condensed->GetInitialProcessGraph();
  EXPECT_TRUE(initial->_is_equivalent(bench.graph));
  // A partition graph is a flowsheet like any other: it can be analysed itself.
  ICapeNumericAnalysis_var again = bench.analysis_factory->CreateNumericAnalysis(CapeState1, "Again");
  again->Perform(condensed);
  EXPECT_EQ(ICapeNumericPartitioning::_narrow(again)->GetPartitionCount(), 2);
}

TEST_F(Component, SequencingAndSMAnalysisUnderKindZero) {
  Workbench bench(component);
  ICapeNumericAnalysis_var s = bench.analysis_factory->CreateNumericAnalysis(CapeState0, "Sequencing");
  s->Perform(bench.graph);
  ICapeNumericSequencing_var sequencing = ICapeNumericSequencing::_narrow(s);
  ASSERT_FALSE(CORBA::is_nil(sequencing));
  LongSeq_var order = sequencing->GetUnits();
  EXPECT_EQ(values(order), (std::vector<CORBA::Long>{1, 2, 3, 4, 5, 6}));

  bench.analysis_factory->SetParameter("KindZeroAnalysis", 1, 0, 0);
  ICapeNumericAnalysis_var m = bench.analysis_factory->CreateNumericAnalysis(CapeState0, "SM Analysis");
  ICapeNumericSMAnalysis_var sm = ICapeNumericSMAnalysis::_narrow(m);
  ASSERT_FALSE(CORBA::is_nil(sm));
  EXPECT_TRUE(bench.analysis_factory->SMAnalysisImplementation());
  sm->Perform(bench.graph);
  ASSERT_EQ(sm->GetPartitionCount(), 1);
  LongSeq_var units = sm->GetUnitsInPartition(1);
  LongSeq_var torn = sm->GetTornStreamsInPartition(1);
  EXPECT_EQ(values(units), (std::vector<CORBA::Long>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(values(torn), std::vector<CORBA::Long>{6});
}

TEST_F(Component, ClientsInParallelLeaveNothingBehind) {
  auto run = [&](int client) {
    Workbench bench(component);
    bench.graph->AddStream(100 + client, 6, 6);  // a self-loop of its own
    ICapeNumericAnalysis_var a = bench.analysis_factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
    a->Perform(bench.graph);
    LongSeq_var torn = ICapeNumericTearing::_narrow(a)->GetTornStreams();
    EXPECT_EQ(values(torn), (std::vector<CORBA::Long>{6, 100 + client}));
    a->Destroy();
    bench.analysis_factory->Destroy();
    bench.graph->Destroy();
    bench.flowsheet_factory->Destroy();
  };
  std::vector<std::thread> clients;
  for (int i = 0; i < 8; ++i) clients.emplace_back(run, i);
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(live_objects(), "live objects: flowsheet factories 0, flowsheets 0, analysis factories 0, analyses 0");
}

}  // namespace
