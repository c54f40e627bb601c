// The Tcl GAT component on the Combat ORB, driven through omniORB stubs: what it
// stores, what its analyses compute, which type ids its references carry, how
// it reports wrong calls, and its object lifecycle. omniORB serves here as a
// peer that is known to work, so a failure points at the component.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gat.hh"
#include "ior_summary.h"
#include "process.h"
#include "tcl_component.h"

using namespace std::chrono_literals;

namespace {

// Initialises omniORB on the first call and returns the same ORB afterwards. The zero argc means
// that no command line options reach it. The pointer still belongs to the static _var, so callers
// must not release it.
CORBA::ORB_ptr orb() {
  static CORBA::ORB_var the_orb = [] {
    int argc = 0;
    return CORBA::ORB_init(argc, nullptr);
  }();
  return the_orb.in();
}

// Copies the CORBA sequence into a standard vector, so that EXPECT_EQ can compare it, order
// included, and print both sides when they differ.
std::vector<long> to_vector(const LongSeq& seq) {
  std::vector<long> out;
  for (CORBA::ULong i = 0; i < seq.length(); ++i) out.push_back(seq[i]);
  return out;
}

// Takes the type id out of the stringified reference itself, so the answer shows what the server
// wrote into the reference and not what it replies to _is_a.
std::string type_id_of(CORBA::Object_ptr obj) {
  CORBA::String_var text = orb()->object_to_string(obj);
  return tclserver::summarize_ior(text.in()).type_id;
}

// One stream of a test flowsheet as new_graph sends it: a directed edge between two units, where
// unit 0 stands for the outside.
struct Stream {
  long id;
  long from;
  long to;
  double weight;  // < 0: no weight sent
};

// One Tcl component for the whole suite: starting it costs about a second.
class TclComponentTest : public ::testing::Test {
 protected:
  // googletest runs this once per test suite, and each parameterised class derived from this
  // fixture is a suite of its own. Each of them therefore starts its own component and reuses the
  // same static members. A missing prerequisite or a caught start-up error is not reported here
  // but left for SetUp, which every test passes through.
  static void SetUpTestSuite() {
    if (!tclserver::missing_prerequisite().empty()) return;
    try {
      server_ = std::make_unique<tclserver::TclComponent>();
      CORBA::Object_var obj = orb()->string_to_object(server_->ior().c_str());
      component_ = ICapeNumericGATComponent::_narrow(obj);
    } catch (const std::exception& e) {
      startup_error_ = e.what();
    }
  }
  // Releases the reference before the server object goes. Leaving nil behind also keeps a later
  // suite from using a reference to a component that has ended.
  static void TearDownTestSuite() {
    component_ = ICapeNumericGATComponent::_nil();
    server_.reset();
  }

  // Skips when the tools are absent, but fails when they are present and the component did not
  // start. Either way googletest does not run the test body, so the bodies can use component_
  // without checking it.
  void SetUp() override {
    const std::string missing = tclserver::missing_prerequisite();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_EQ(startup_error_, "");
    ASSERT_FALSE(CORBA::is_nil(component_)) << "the component's reference does not narrow";
  }

  // Builds a flowsheet in the component through its factory and fills it with the given streams.
  // The factory is destroyed before the graph is used, which relies on a flowsheet outliving its
  // factory. The caller owns the returned reference and should keep it in a _var; the object in
  // the component lives on until its Destroy is called.
  ICapeNumericProcessGraph_ptr new_graph(const std::vector<Stream>& streams) {
    ICapeNumericFlowsheetFactory_var factory = component_->CreateFlowsheetFactory("Flowsheet Service");
    ICapeNumericFlowsheet_var flowsheet = factory->CreateFlowsheet(CapeState0, "Test Flowsheet");
    factory->Destroy();
    ICapeNumericProcessGraph_var graph = ICapeNumericProcessGraph::_narrow(flowsheet);
    // _narrow yields nil when the object does not support the interface. Throwing here fails the
    // test with a clear message instead of at the first AddStream.
    if (CORBA::is_nil(graph)) throw std::runtime_error("CreateFlowsheet(0) gave no process graph");
    for (const Stream& s : streams) graph->AddStream(s.id, s.from, s.to);
    // Weights go in a second pass, after all streams exist, because the component refuses a weight
    // for a stream it does not hold.
    for (const Stream& s : streams) {
      // Zero is a real weight and is sent; a negative one leaves the stream as AddStream made it.
      if (s.weight >= 0) graph->AddStreamWeight(s.id, s.weight);
    }
    return graph._retn();
  }

  // Creates an analysis of the given kind: CapeState1 gives partitioning and CapeState2 gives
  // tearing, while CapeState0 is refused. The result has the base interface, so tests narrow it to
  // reach the specific results. Ownership is as for new_graph.
  ICapeNumericAnalysis_ptr new_analysis(CapeTriState kind) {
    ICapeNumericAnalysisFactory_var factory = component_->CreateAnalysisFactory("Analysis Factory");
    ICapeNumericAnalysis_var analysis = factory->CreateNumericAnalysis(kind, "Test Analysis");
    factory->Destroy();
    return analysis._retn();
  }

  // Static because googletest makes a new fixture object for each test, while the running
  // component has to be shared between them.
  static std::unique_ptr<tclserver::TclComponent> server_;
  static ICapeNumericGATComponent_var component_;
  static std::string startup_error_;
};

std::unique_ptr<tclserver::TclComponent> TclComponentTest::server_;
ICapeNumericGATComponent_var TclComponentTest::component_;
std::string TclComponentTest::startup_error_;

// The test flowsheet of the clients: a cycle of units 1..6 closed by stream 6,
// fed from and draining to unit 0.
std::vector<Stream> client_flowsheet(bool weights) {
  // The streams are listed out of id order, so ascending ids in a result come from the component
  // and not from the order of insertion. Only stream 6 has weight 0, which makes it the free one
  // to tear.
  std::vector<Stream> streams = {{1, 1, 2, 10}, {4, 4, 5, 10}, {2, 2, 3, 10}, {8, 3, 0, 10}, {3, 3, 4, 10},
                                 {6, 6, 1, 0},  {7, 0, 1, 10}, {9, 5, 0, 10}, {5, 5, 6, 10}};
  if (!weights) {
    // A negative weight keeps new_graph from calling AddStreamWeight, so the component has to fall
    // back on its own default.
    for (Stream& s : streams) s.weight = -1;
  }
  return streams;
}

TEST_F(TclComponentTest, IdentifiesItselfAndHasNoParameters) {
  CORBA::String_var name = component_->GetComponentName();
  CORBA::String_var version = component_->GetVersionNumber();
  CORBA::String_var description = component_->GetComponentDescription();
  EXPECT_STREQ(name.in(), "Tcl GAT Component");
  EXPECT_STREQ(version.in(), "0.1");
  EXPECT_STREQ(description.in(), "A small GAT component on a second ORB");
  EXPECT_FALSE(component_->ParameterAvailable());
  CapeParameterInfoSeq_var parameters = component_->GetParameterList();
  EXPECT_EQ(parameters->length(), 0u);
  // A try block instead of EXPECT_THROW, because the members of the exception are checked as well.
  // An exception of another type leaves the test body and fails the test.
  try {
    component_->SetParameter("Tolerance", 1, 2, 3);
    ADD_FAILURE() << "SetParameter of an unknown parameter succeeded";
  } catch (const CapeBAD_PARAM& e) {
    EXPECT_STREQ(e.interfaceName.in(), "ICapeNumericGATComponent");
    EXPECT_STREQ(e.methodName.in(), "SetParameter");
    EXPECT_NE(std::string(e.description.in()).find("Tolerance"), std::string::npos) << e.description.in();
  }
}

// References carry the most derived interface, so a client can narrow them
// from the type id alone.
struct TypeIdCase {
  // Becomes the last part of the test name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  std::string name;
  // Creates the object on demand. The caller owns the returned reference.
  std::function<CORBA::Object_ptr(ICapeNumericGATComponent_ptr)> make;
  std::string type_id;
};
// Lets googletest print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TypeIdCase& c) { return os << c.name; }

// googletest evaluates this list when it registers the tests, before any component runs. The cases
// therefore hold functions that receive the component later, not references.
std::vector<TypeIdCase> type_id_cases() {
  return {
      {"FlowsheetFactory", [](ICapeNumericGATComponent_ptr c) { return c->CreateFlowsheetFactory("F"); },
       "IDL:ICapeNumericFlowsheetFactory:1.0"},
      {"Flowsheet",
       [](ICapeNumericGATComponent_ptr c) {
         ICapeNumericFlowsheetFactory_var f = c->CreateFlowsheetFactory("F");
         return f->CreateFlowsheet(CapeState0, "G");
       },
       "IDL:ICapeNumericProcessGraph:1.0"},
      {"AnalysisFactory", [](ICapeNumericGATComponent_ptr c) { return c->CreateAnalysisFactory("A"); },
       "IDL:ICapeNumericAnalysisFactory:1.0"},
      {"TearingAnalysis",
       [](ICapeNumericGATComponent_ptr c) {
         ICapeNumericAnalysisFactory_var f = c->CreateAnalysisFactory("A");
         return f->CreateNumericAnalysis(CapeState2, "T");
       },
       "IDL:ICapeNumericTearing:1.0"},
      {"PartitioningAnalysis",
       [](ICapeNumericGATComponent_ptr c) {
         ICapeNumericAnalysisFactory_var f = c->CreateAnalysisFactory("A");
         return f->CreateNumericAnalysis(CapeState1, "P");
       },
       "IDL:ICapeNumericPartitioning:1.0"},
  };
}

// Adds the parameter to the shared fixture, which makes this a suite with its own component
// process.
class ReferenceTypeId : public TclComponentTest, public ::testing::WithParamInterface<TypeIdCase> {};

TEST_P(ReferenceTypeId, IsTheMostDerivedInterface) {
  CORBA::Object_var obj = GetParam().make(component_);
  EXPECT_EQ(type_id_of(obj), GetParam().type_id);
  // The server agrees, and knows the bases too.
  EXPECT_TRUE(obj->_is_a(GetParam().type_id.c_str()));
  // This base is shared by all five kinds of object in the list.
  EXPECT_TRUE(obj->_is_a("IDL:ICapeUtilityParameter:1.0"));
  // An interface that none of the objects has, so a server that says yes to every _is_a would fail
  // here.
  EXPECT_FALSE(obj->_is_a("IDL:ICapeNumericSMAnalysis:1.0"));
}

INSTANTIATE_TEST_SUITE_P(Objects, ReferenceTypeId, ::testing::ValuesIn(type_id_cases()),
                         [](const ::testing::TestParamInfo<TypeIdCase>& info) { return info.param.name; });

// The reference comes from the file the component published at start-up, not from an object it
// returned in a call.
TEST_F(TclComponentTest, ComponentReferenceNamesTheComponentAndTheLoopback) {
  const tclserver::IorSummary ior = tclserver::summarize_ior(server_->ior());
  EXPECT_EQ(ior.type_id, "IDL:ICapeNumericGATComponent:1.0");
  ASSERT_EQ(ior.iiop.size(), 1u);
  EXPECT_EQ(ior.iiop[0].host, "127.0.0.1");
  EXPECT_NE(ior.iiop[0].port, 0);
}

TEST_F(TclComponentTest, ProcessGraphStoresStreamsAndTheirProperties) {
  // Nine streams over units 1 to 6, all weighted, so the counts and sets below can be read off
  // client_flowsheet.
  ICapeNumericProcessGraph_var graph = new_graph(client_flowsheet(true));
  graph->AddStreamType(7, CapeState0);
  graph->AddStreamType(8, CapeState1);
  // Torn and not torn are two separate properties. Stream 3 gets only the first and stream 4 only
  // the second, and the checks below make sure that neither sets the other.
  graph->AddTornProperty(3, true);
  graph->AddNotTornProperty(4, true);

  CORBA::String_var name = graph->GetName();
  EXPECT_STREQ(name.in(), "Test Flowsheet");
  EXPECT_EQ(graph->GetStreamCount(), 9);
  // Unit 0 is the outside of the flowsheet, not one of its units.
  EXPECT_EQ(graph->GetUnitCount(), 6);
  LongSeq_var units = graph->GetSetOfUnit();
  EXPECT_EQ(to_vector(units), (std::vector<long>{1, 2, 3, 4, 5, 6}));
  LongSeq_var streams = graph->GetSetOfStream();
  EXPECT_EQ(to_vector(streams), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Preset to a value that no unit has, so the checks below can pass only if the call fills both.
  CORBA::Long from = -1, to = -1;
  graph->GetStreamConnection(8, from, to);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 0);
  EXPECT_EQ(graph->GetStreamWeight(6), 0.0);
  EXPECT_EQ(graph->GetStreamWeight(5), 10.0);
  EXPECT_EQ(graph->GetStreamType(7), CapeState0);
  EXPECT_EQ(graph->GetStreamType(8), CapeState1);
  EXPECT_EQ(graph->GetStreamType(1), CapeState2) << "a stream without a type is internal";
  EXPECT_TRUE(graph->GetTornProperty(3));
  EXPECT_FALSE(graph->GetTornProperty(4));
  EXPECT_TRUE(graph->GetNotTornProperty(4));
  EXPECT_FALSE(graph->GetNotTornProperty(3));

  // Removal leaves a gap: stream 9 keeps its id and the remaining ids are not renumbered.
  graph->RemoveStream(8);
  streams = graph->GetSetOfStream();
  EXPECT_EQ(to_vector(streams), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 9}));
  graph->Destroy();
}

// A graph without streams must give sequences of length 0, not an exception. It has no units
// either, since units come into being only through the streams that name them.
TEST_F(TclComponentTest, EmptyGraphHasEmptySets) {
  ICapeNumericProcessGraph_var graph = new_graph({});
  LongSeq_var units = graph->GetSetOfUnit();
  LongSeq_var streams = graph->GetSetOfStream();
  EXPECT_EQ(units->length(), 0u);
  EXPECT_EQ(streams->length(), 0u);
  EXPECT_EQ(graph->GetUnitCount(), 0);
  graph->Destroy();
}

// Calls the component must refuse, each with the CAPE exception that says why.
struct RefusalCase {
  std::string name;
  // Makes the wrong call. It gets the component and a graph filled from client_flowsheet(true),
  // which holds streams 1 to 9, and may use either or neither.
  std::function<void(ICapeNumericGATComponent_ptr, ICapeNumericProcessGraph_ptr)> call;
  std::string exception;  // repository id
  std::string method;
  // A part of the message that must occur in it; the rest of the wording is free.
  std::string description_part;
};
std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

// methodName and description of any of the six CAPE exceptions, which share
// their members but no base beyond CORBA::UserException.
template <typename... Cape>
std::pair<std::string, std::string> cape_method_and_description(const CORBA::UserException& e) {
  // The fold below tries each listed type in turn. _downcast returns null unless the exception is
  // of that type, so one entry at most fills the pair. If none matches, both strings stay empty
  // and the method check in the Refusal test fails.
  std::pair<std::string, std::string> out;
  ((Cape::_downcast(&e) ? (void)(out = {Cape::_downcast(&e)->methodName.in(), Cape::_downcast(&e)->description.in()})
                        : (void)0),
   ...);
  return out;
}

std::vector<RefusalCase> refusal_cases() {
  using C = ICapeNumericGATComponent_ptr;
  using G = ICapeNumericProcessGraph_ptr;
  // Stream 42 serves as the unknown id because the graph holds only 1 to 9. "kind 0" and "kind 1"
  // in the expected messages are the numbers of the CapeState values passed in the calls.
  return {
      {"StreamAddedTwice", [](C, G g) { g->AddStream(1, 5, 6); }, "IDL:CapeBAD_PARAM:1.0", "AddStream",
       "already holds stream 1"},
      {"WeightOfUnknownStream", [](C, G g) { g->AddStreamWeight(42, 1.0); }, "IDL:CapeBAD_PARAM:1.0",
       "AddStreamWeight", "no stream 42"},
      {"ConnectionOfUnknownStream",
       [](C, G g) {
         // Left unset on purpose, since the call has to raise before it delivers anything and
         // neither is read.
         CORBA::Long a, b;
         g->GetStreamConnection(42, a, b);
       },
       "IDL:CapeBAD_PARAM:1.0", "GetStreamConnection", "no stream 42"},
      {"RemoveUnknownStream", [](C, G g) { g->RemoveStream(42); }, "IDL:CapeBAD_PARAM:1.0", "RemoveStream",
       "no stream 42"},
      {"FlowsheetKindOne",
       [](C c, G) {
         ICapeNumericFlowsheetFactory_var f = c->CreateFlowsheetFactory("F");
         CORBA::Object_var o = f->CreateFlowsheet(CapeState1, "X");
       },
       "IDL:CapeBAD_PARAM:1.0", "CreateFlowsheet", "kind 1"},
      {"SequencingAnalysis",
       [](C c, G) {
         ICapeNumericAnalysisFactory_var f = c->CreateAnalysisFactory("A");
         // Kind 0 draws CapeNO_IMPLEMENT here, whereas a flowsheet kind that the component does
         // not accept draws CapeBAD_PARAM.
         CORBA::Object_var o = f->CreateNumericAnalysis(CapeState0, "S");
       },
       "IDL:CapeNO_IMPLEMENT:1.0", "CreateNumericAnalysis", "kind 0"},
      {"TornStreamsBeforePerform",
       [](C c, G) {
         ICapeNumericAnalysisFactory_var f = c->CreateAnalysisFactory("A");
         ICapeNumericAnalysis_var a = f->CreateNumericAnalysis(CapeState2, "T");
         // The narrow succeeds before Perform has run, because the interface depends on the kind
         // of analysis and not on its state. Only asking for the result is out of order.
         ICapeNumericTearing_var t = ICapeNumericTearing::_narrow(a);
         LongSeq_var s = t->GetTornStreams();
       },
       "IDL:CapeBAD_INV_ORDER:1.0", "GetTornStreams", "call Perform first"},
      {"PerformOnNilFlowsheet",
       [](C c, G) {
         ICapeNumericAnalysisFactory_var f = c->CreateAnalysisFactory("A");
         ICapeNumericAnalysis_var a = f->CreateNumericAnalysis(CapeState1, "P");
         a->Perform(ICapeNumericFlowsheet::_nil());
       },
       "IDL:CapeBAD_PARAM:1.0", "Perform", "nil"},
      {"PartitionZero",
       [](C c, G g) {
         // The client flowsheet is one cycle and so has exactly one partition. That makes 1 the
         // only valid number, with 0 just below the range and 2, in the next case, just above it.
         ICapeNumericAnalysisFactory_var f = c->CreateAnalysisFactory("A");
         ICapeNumericAnalysis_var a = f->CreateNumericAnalysis(CapeState1, "P");
         a->Perform(g);
         ICapeNumericPartitioning_var p = ICapeNumericPartitioning::_narrow(a);
         LongSeq_var s = p->GetUnitsInPartition(0);
       },
       "IDL:CapeBAD_PARAM:1.0", "GetUnitsInPartition", "numbered 1 to 1"},
      {"PartitionAfterTheLast",
       [](C c, G g) {
         ICapeNumericAnalysisFactory_var f = c->CreateAnalysisFactory("A");
         ICapeNumericAnalysis_var a = f->CreateNumericAnalysis(CapeState1, "P");
         a->Perform(g);
         ICapeNumericPartitioning_var p = ICapeNumericPartitioning::_narrow(a);
         LongSeq_var s = p->GetUnitsInPartition(2);
       },
       "IDL:CapeBAD_PARAM:1.0", "GetUnitsInPartition", "partition 2 does not exist"},
      {"ReportLineZero", [](C c, G) { delete c->GetLine(0); }, "IDL:CapeBAD_PARAM:1.0", "GetLine",
       "report line 0 does not exist"},
  };
}

class Refusal : public TclComponentTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each case gets a fresh graph. The checks are all non-fatal, so the Destroy at the end is reached
// even when one of them fails.
TEST_P(Refusal, RaisesCapeExceptionSayingWhy) {
  const RefusalCase& c = GetParam();
  ICapeNumericProcessGraph_var graph = new_graph(client_flowsheet(true));
  try {
    c.call(component_, graph);
    ADD_FAILURE() << "the call succeeded";
  } catch (const CORBA::UserException& e) {
    EXPECT_EQ(std::string(e._rep_id()), c.exception);
    // Every CAPE exception that a case may expect must be in this list, or its method and
    // description come back empty.
    const auto [method, description] =
        cape_method_and_description<CapeBAD_INV_ORDER, CapeBAD_PARAM, CapeIMP_LIMIT, CapeNO_IMPLEMENT,
                                    CapeNO_CONVERGE, CapeUNKNOWN>(e);
    EXPECT_EQ(method, c.method);
    EXPECT_NE(description.find(c.description_part), std::string::npos) << description;
  }
  graph->Destroy();
}

INSTANTIATE_TEST_SUITE_P(WrongCalls, Refusal, ::testing::ValuesIn(refusal_cases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Expected torn streams are compared as a list, so they must be given in ascending id order.
struct TearingCase {
  std::string name;
  std::vector<Stream> streams;
  std::vector<long> torn;
};
std::ostream& operator<<(std::ostream& os, const TearingCase& c) { return os << c.name; }

std::vector<TearingCase> tearing_cases() {
  // With equal weights the smallest id wins the tie, hence stream 1 in the second case. In the
  // last case the cycle of units 1 and 2 gives up stream 2 (3 against 4) and that of units 5 and 6
  // gives up stream 3 (1 against 7). Stream 5 only leads from one cycle to the other and lies on
  // neither, so its low weight does not matter.
  return {
      {"ClientFlowsheetTearsTheFreeStream", client_flowsheet(true), {6}},
      {"UnweightedCycleTearsTheSmallestId", client_flowsheet(false), {1}},
      {"AcyclicTearsNothing", {{1, 1, 2, 1}, {2, 2, 3, 1}, {3, 1, 3, 1}}, {}},
      {"StreamFromAUnitToItself", {{4, 2, 2, 5}, {1, 1, 2, 1}}, {4}},
      {"CyclesThroughUnitZeroDoNotCount", {{1, 0, 1, 1}, {2, 1, 0, 1}}, {}},
      // Stream 1 lies on both cycles: tearing it (3) beats tearing one stream of each (2 + 2).
      {"SharedStreamCheaperThanTwo", {{1, 1, 2, 3}, {2, 2, 1, 2}, {3, 2, 3, 2}, {4, 3, 1, 2}}, {1}},
      // ... and when it costs more, the cheapest stream of each cycle goes instead.
      {"TwoCheapStreamsBeatSharedOne", {{1, 1, 2, 5}, {2, 2, 1, 2}, {3, 2, 3, 9}, {4, 3, 1, 2}}, {2, 4}},
      {"SeparateCyclesEachTorn", {{1, 1, 2, 4}, {2, 2, 1, 3}, {3, 5, 6, 1}, {4, 6, 5, 7}, {5, 2, 5, 1}}, {2, 3}},
  };
}

class Tearing : public TclComponentTest, public ::testing::WithParamInterface<TearingCase> {};

// Runs the consistency check first, which must answer CapeState0 for each of these flowsheets, and
// then Perform. The torn streams are read through the narrowed interface of the same analysis
// object.
TEST_P(Tearing, TearsTheMinimumWeightFeedbackSet) {
  ICapeNumericProcessGraph_var graph = new_graph(GetParam().streams);
  ICapeNumericAnalysis_var analysis = new_analysis(CapeState2);
  EXPECT_EQ(analysis->CheckFlowsheetConsistency(graph), CapeState0);
  EXPECT_EQ(analysis->Perform(graph), CapeState0);
  ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(analysis);
  ASSERT_FALSE(CORBA::is_nil(tearing));
  LongSeq_var torn = tearing->GetTornStreams();
  EXPECT_EQ(to_vector(torn), GetParam().torn);
  analysis->Destroy();
  graph->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Flowsheets, Tearing, ::testing::ValuesIn(tearing_cases()),
                         [](const ::testing::TestParamInfo<TearingCase>& info) { return info.param.name; });

// The order counts on both levels: partitions as they must be computed, and units ascending within
// each.
struct PartitioningCase {
  std::string name;
  std::vector<Stream> streams;
  std::vector<std::vector<long>> partitions;
};
std::ostream& operator<<(std::ostream& os, const PartitioningCase& c) { return os << c.name; }

std::vector<PartitioningCase> partitioning_cases() {
  // In the chain, unit 3 feeds 2 and 2 feeds 1, so the order runs against the numbers. With
  // independent partitions, placing unit 3 leaves 4 and 7 free to come next, and 4 goes first as
  // the smaller. Weights are left out in all cases.
  return {
      {"ClientFlowsheetIsOnePartition", client_flowsheet(false), {{1, 2, 3, 4, 5, 6}}},
      {"ChainGivesOneUnitEach", {{1, 3, 2, -1}, {2, 2, 1, -1}}, {{3}, {2}, {1}}},
      {"CycleFeedsCycle", {{1, 1, 2, -1}, {2, 2, 1, -1}, {3, 2, 4, -1}, {4, 4, 3, -1}, {5, 3, 4, -1}},
       {{1, 2}, {3, 4}}},
      // Precedence decides, not the unit numbers; free choices go to the smaller unit.
      {"HighUnitsFirstWhenTheyFeed", {{1, 5, 6, -1}, {2, 6, 5, -1}, {3, 6, 1, -1}, {4, 1, 2, -1}, {5, 2, 1, -1}},
       {{5, 6}, {1, 2}}},
      {"IndependentPartitionsBySmallestUnit", {{1, 7, 8, -1}, {2, 3, 4, -1}}, {{3}, {4}, {7}, {8}}},
      {"UnitZeroBelongsNowhere", {{1, 0, 1, -1}, {2, 1, 0, -1}}, {{1}}},
  };
}

class Partitioning : public TclComponentTest, public ::testing::WithParamInterface<PartitioningCase> {};

// Rebuilds the whole list of partitions from the single calls, so that one comparison covers their
// number, order and contents.
TEST_P(Partitioning, GivesStronglyConnectedUnitsInPrecedenceOrder) {
  ICapeNumericProcessGraph_var graph = new_graph(GetParam().streams);
  ICapeNumericAnalysis_var analysis = new_analysis(CapeState1);
  analysis->Perform(graph);
  ICapeNumericPartitioning_var partitioning = ICapeNumericPartitioning::_narrow(analysis);
  ASSERT_FALSE(CORBA::is_nil(partitioning));
  std::vector<std::vector<long>> partitions;
  const CORBA::Long count = partitioning->GetPartitionCount();
  // Partitions are numbered from 1, so the loop includes count itself.
  for (CORBA::Long i = 1; i <= count; ++i) {
    LongSeq_var units = partitioning->GetUnitsInPartition(i);
    partitions.push_back(to_vector(units));
  }
  EXPECT_EQ(partitions, GetParam().partitions);
  analysis->Destroy();
  graph->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Flowsheets, Partitioning, ::testing::ValuesIn(partitioning_cases()),
                         [](const ::testing::TestParamInfo<PartitioningCase>& info) { return info.param.name; });

TEST_F(TclComponentTest, TearingRefusesCycleGroupsTooLargeToSearch) {
  // One cycle of 17 streams: 2^17 subsets is past the component's bound.
  std::vector<Stream> ring;
  // Stream u leads from unit u to the next one, and the modulus closes the ring: 16 leads to 16 %
  // 17 + 1 = 17, and 17 leads to 17 % 17 + 1 = 1.
  for (long u = 1; u <= 17; ++u) ring.push_back({u, u, u % 17 + 1, 1.0});
  ICapeNumericProcessGraph_var graph = new_graph(ring);
  ICapeNumericAnalysis_var analysis = new_analysis(CapeState2);
  // The check reports the problem as a return value, CapeState1, while Perform on the same graph
  // raises an exception.
  EXPECT_EQ(analysis->CheckFlowsheetConsistency(graph), CapeState1);
  EXPECT_THROW(analysis->Perform(graph), CapeIMP_LIMIT);
  // Partitioning has no such bound.
  ICapeNumericAnalysis_var partitioning = new_analysis(CapeState1);
  EXPECT_EQ(partitioning->CheckFlowsheetConsistency(graph), CapeState0);
  // No expectation is needed, since an exception from this call would fail the test.
  partitioning->Perform(graph);
  analysis->Destroy();
  partitioning->Destroy();
  graph->Destroy();
}

// The answers about what is implemented have to agree with what CreateNumericAnalysis accepts:
// tearing is created here, and sequencing is refused in the Refusal cases.
TEST_F(TclComponentTest, AnalysisFactoryOffersTearingAndPartitioningOnly) {
  ICapeNumericAnalysisFactory_var factory = component_->CreateAnalysisFactory("Analysis Service");
  EXPECT_TRUE(factory->TearingImplementation());
  EXPECT_TRUE(factory->PartitioningImplementation());
  EXPECT_FALSE(factory->SequencingImplementation());
  EXPECT_FALSE(factory->SMAnalysisImplementation());
  CORBA::String_var name = factory->GetName();
  EXPECT_STREQ(name.in(), "Analysis Service");
  ICapeNumericAnalysis_var analysis = factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
  CORBA::String_var analysis_name = analysis->GetName();
  EXPECT_STREQ(analysis_name.in(), "Tearing Analysis");
  EXPECT_FALSE(analysis->ParameterAvailable());
  analysis->Destroy();
  factory->Destroy();
}

TEST_F(TclComponentTest, DestroyedObjectsNoLongerExistButTheirOffspringDo) {
  ICapeNumericFlowsheetFactory_var factory = component_->CreateFlowsheetFactory("Flowsheet Service");
  ICapeNumericFlowsheet_var flowsheet = factory->CreateFlowsheet(CapeState0, "Survivor");
  EXPECT_TRUE(factory->Destroy());
  // Combat answers a request for a deactivated object with OBJ_ADAPTER (where
  // omniORB would say OBJECT_NOT_EXIST).
  EXPECT_THROW(factory->GetName(), CORBA::OBJ_ADAPTER);
  // Shows that the flowsheet is still active after its factory has gone, which new_graph depends
  // on.
  CORBA::String_var name = flowsheet->GetName();
  EXPECT_STREQ(name.in(), "Survivor");
  EXPECT_TRUE(flowsheet->Destroy());
  EXPECT_THROW(flowsheet->GetStreamCount(), CORBA::OBJ_ADAPTER);
  // The component itself has no Destroy and stays.
  EXPECT_NO_THROW(CORBA::String_var n = component_->GetComponentName());
}

// Other tests on the same component may have written report lines already. The test therefore
// looks only at the last two, which its own create and destroy have just added.
TEST_F(TclComponentTest, ReportTellsWhatHappenedNumberedFromOne) {
  ICapeNumericFlowsheetFactory_var factory = component_->CreateFlowsheetFactory("Reported Factory");
  factory->Destroy();
  ASSERT_TRUE(component_->ReportAvailable());
  const CORBA::Long count = component_->GetLineCount();
  ASSERT_GE(count, 2);
  // GetLine returns a structure that the caller owns, so both lines are deleted below.
  CapeReportLine* created = component_->GetLine(count - 1);
  CapeReportLine* destroyed = component_->GetLine(count);
  EXPECT_EQ(created->number, count - 1);
  EXPECT_STREQ(created->text.in(), "flowsheet factory \"Reported Factory\" created");
  EXPECT_STREQ(destroyed->text.in(), "flowsheet factory \"Reported Factory\" destroyed");
  delete created;
  delete destroyed;
  EXPECT_THROW(delete component_->GetLine(count + 1), CapeBAD_PARAM);
}

// A component of its own: Shutdown ends it.
TEST(TclComponentShutdown, AnswersThenExitsWithStatusZero) {
  const std::string missing = tclserver::missing_prerequisite();
  if (!missing.empty()) GTEST_SKIP() << missing;
  tclserver::TclComponent server;
  CORBA::Object_var obj = orb()->string_to_object(server.ior().c_str());
  ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(obj);
  ASSERT_FALSE(CORBA::is_nil(component));
  // The component has to send its reply before it exits, or this call would raise a system
  // exception.
  component->Shutdown();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The exit comes some time after the reply, so the process is polled until it ends or 10 s have
  // passed.
  while (server.process().running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_FALSE(server.process().running()) << "still running 10 s after Shutdown";
  EXPECT_EQ(server.process().stop(), 0) << server.log();
}

// A bad start is reported, not hung on.
TEST(TclComponentStartup, WithoutTraderFileOptionSaysHowToCallIt) {
  const std::string missing = tclserver::missing_prerequisite();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  // Runs the script without any option. The time limit keeps a component that waits instead of
  // ending from blocking the tests.
  const testsupport::ProgramResult r = testsupport::run_program({TCLSH_PATH, GAT_COMPONENT_TCL}, dir.path(), 30s);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("usage: tclsh gat_component.tcl --trader FILE"), std::string::npos) << r.err;
}

TEST(TclComponentStartup, UnwritableTraderFileIsReported) {
  const std::string missing = tclserver::missing_prerequisite();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  // The other options are as in a normal start, so the missing folders of the trader path are the
  // only thing wrong.
  const testsupport::ProgramResult r = testsupport::run_program(
      {TCLSH_PATH, GAT_COMPONENT_TCL, "--trader", "no/such/folder/Trader.txt", "--omniidl", OMNIIDL_PATH},
      dir.path(), 30s);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("cannot write the trader file no/such/folder/Trader.txt"), std::string::npos) << r.err;
}

}  // namespace
