// --fault, --log and the life of the process: start-up, Shutdown, signals.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "cape_fields.h"
#include "loopback.h"
#include "server_fixture.h"

namespace {

using namespace std::chrono_literals;
using gat_test::cape_raised_by;
using gat_test::RunningServer;
using gat_test::values;
using gat_test::Workbench;

struct FaultCase {
  std::string name;
  std::vector<std::string> faults;
  std::function<void(ICapeNumericGATComponent_ptr)> check;
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

std::vector<std::string> with_fault_args(const std::vector<std::string>& faults) {
  std::vector<std::string> args;
  for (const std::string& f : faults) {
    args.push_back("--fault");
    args.push_back(f);
  }
  return args;
}

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, ActsAsAsked) {
  RunningServer server(with_fault_args(GetParam().faults));
  GetParam().check(server.component());
}

ICapeNumericTearing_ptr performed_tearing(Workbench& bench) {
  ICapeNumericAnalysis_var a = bench.analysis_factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
  a->Perform(bench.graph);
  return ICapeNumericTearing::_narrow(a);
}

std::vector<FaultCase> fault_cases() {
  return {
      {"CapeExceptionWithGivenFields",
       {"GetVersionNumber=cape:CapeNO_CONVERGE:-7:2:ICapeUtilityIdentification:GetVersionNumber:no: version:h.txt"},
       [](ICapeNumericGATComponent_ptr c) {
         auto raised = cape_raised_by([&] { CORBA::String_var v = c->GetVersionNumber(); });
         ASSERT_TRUE(raised);
         EXPECT_EQ(raised->exception, "CapeNO_CONVERGE");
         EXPECT_EQ(raised->minus, -7);
         EXPECT_EQ(raised->completed, 2u);
         EXPECT_EQ(raised->interface_name, "ICapeUtilityIdentification");
         EXPECT_EQ(raised->method_name, "GetVersionNumber");
         EXPECT_EQ(raised->description, "no: version");
         EXPECT_EQ(raised->help_file, "h.txt");
       }},
      {"SystemExceptionWithMinorAndCompletion", {"GetComponentName=system:BAD_PARAM:5:YES"},
       [](ICapeNumericGATComponent_ptr c) {
         try {
           CORBA::String_var n = c->GetComponentName();
           FAIL() << "no exception";
         } catch (const CORBA::BAD_PARAM& e) {
           EXPECT_EQ(e.minor(), 5u);
           EXPECT_EQ(e.completed(), CORBA::COMPLETED_YES);
         }
       }},
      {"OnlyTheNthCall", {"GetComponentName@2=system:NO_PERMISSION"},
       [](ICapeNumericGATComponent_ptr c) {
         CORBA::String_var first = c->GetComponentName();
         EXPECT_THROW(CORBA::String_var second = c->GetComponentName(), CORBA::NO_PERMISSION);
         CORBA::String_var third = c->GetComponentName();
         EXPECT_STREQ(third.in(), "GAT Reference Component");
       }},
      {"NilFactory", {"CreateFlowsheetFactory=nil"},
       [](ICapeNumericGATComponent_ptr c) {
         ICapeNumericFlowsheetFactory_var f = c->CreateFlowsheetFactory("Flowsheet Service");
         EXPECT_TRUE(CORBA::is_nil(f));
       }},
      {"FlowsheetThatIsNoProcessGraph", {"CreateFlowsheet=wrong-type"},
       [](ICapeNumericGATComponent_ptr c) {
         ICapeNumericFlowsheetFactory_var f = c->CreateFlowsheetFactory("Flowsheet Service");
         ICapeNumericFlowsheet_var flowsheet = f->CreateFlowsheet(CapeState0, "F");
         ASSERT_FALSE(CORBA::is_nil(flowsheet));
         EXPECT_TRUE(CORBA::is_nil(ICapeNumericProcessGraph::_narrow(flowsheet)));
         EXPECT_EQ(flowsheet->GetStreamCount(), 0);
         // An analysis refuses it.
         ICapeNumericAnalysisFactory_var af = c->CreateAnalysisFactory("Analysis Service");
         ICapeNumericAnalysis_var a = af->CreateNumericAnalysis(CapeState1, "P");
         auto raised = cape_raised_by([&] { a->Perform(flowsheet); });
         ASSERT_TRUE(raised);
         EXPECT_NE(raised->description.find("is not a process graph"), std::string::npos) << raised->description;
       }},
      {"AnalysisOfAnotherKind", {"CreateNumericAnalysis=wrong-type"},
       [](ICapeNumericGATComponent_ptr c) {
         ICapeNumericAnalysisFactory_var af = c->CreateAnalysisFactory("Analysis Factory");
         ICapeNumericAnalysis_var a = af->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
         EXPECT_TRUE(CORBA::is_nil(ICapeNumericTearing::_narrow(a)));
         EXPECT_FALSE(CORBA::is_nil(ICapeNumericSMAnalysis::_narrow(a)));
       }},
      {"FactoryOfTheWrongInterface", {"CreateFlowsheetFactory=wrong-type"},
       [](ICapeNumericGATComponent_ptr c) {
         ICapeNumericFlowsheetFactory_var f = c->CreateFlowsheetFactory("Flowsheet Service");
         ASSERT_FALSE(CORBA::is_nil(f));
         // An analysis factory behind a flowsheet-factory reference: asked afresh,
         // the object says which interface it has.
         CORBA::String_var text = gat_test::client_orb()->object_to_string(f);
         CORBA::Object_var plain = gat_test::client_orb()->string_to_object(text);
         EXPECT_TRUE(CORBA::is_nil(ICapeNumericFlowsheetFactory::_narrow(plain)));
         EXPECT_FALSE(CORBA::is_nil(ICapeNumericAnalysisFactory::_narrow(plain)));
       }},
      // omniORB's stubs refuse the out-of-range value as they read the reply.
      {"TriState3OnTheWire", {"GetStreamType=tristate3"},
       [](ICapeNumericGATComponent_ptr c) {
         Workbench bench(c);
         EXPECT_THROW(bench.graph->GetStreamType(7), CORBA::MARSHAL);
       }},
      {"ReturnValues",
       {"TearingImplementation=return:0", "GetTornStreams@1=return:", "GetTornStreams@2=return:9,-1,6",
        "GetStreamWeight=return:2.5", "GetName=return:renamed", "ICapeNumericAnalysis.Destroy=return:false"},
       [](ICapeNumericGATComponent_ptr c) {
         Workbench bench(c);
         EXPECT_FALSE(bench.analysis_factory->TearingImplementation());
         ICapeNumericTearing_var t = performed_tearing(bench);
         LongSeq_var none = t->GetTornStreams();
         LongSeq_var some = t->GetTornStreams();
         LongSeq_var real = t->GetTornStreams();
         EXPECT_EQ(values(none), std::vector<CORBA::Long>{});
         EXPECT_EQ(values(some), (std::vector<CORBA::Long>{9, -1, 6}));
         EXPECT_EQ(values(real), std::vector<CORBA::Long>{6});
         EXPECT_EQ(bench.graph->GetStreamWeight(1), 2.5);
         CORBA::String_var name = bench.graph->GetName();
         EXPECT_STREQ(name.in(), "renamed");
         EXPECT_FALSE(t->Destroy());      // answers false, yet is destroyed
         EXPECT_TRUE(bench.graph->Destroy());  // not an analysis
         EXPECT_THROW(t->GetTornStreams(), CORBA::OBJECT_NOT_EXIST);
       }},
      {"SleepThenAnswer", {"GetComponentName=sleep:300"},
       [](ICapeNumericGATComponent_ptr c) {
         const auto start = std::chrono::steady_clock::now();
         CORBA::String_var name = c->GetComponentName();
         EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
         EXPECT_STREQ(name.in(), "GAT Reference Component");
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(Rules, Fault, ::testing::ValuesIn(fault_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(FaultExit, EndsTheProcessBeforeReplyingButAfterLogging) {
  RunningServer server({"--fault", "Perform=exit"});
  Workbench bench(server.component());
  ICapeNumericAnalysis_var a = bench.analysis_factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
  EXPECT_ANY_THROW(a->Perform(bench.graph));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (server.process().running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.process().stop(), 3);
  EXPECT_EQ(server.requests().back(), "ICapeNumericTearing#5 Perform(ICapeNumericProcessGraph#3)");
}

TEST(RequestLog, OneLinePerRequestWithArgumentsInTheirTextForms) {
  RunningServer server;
  RunningServer other;
  ICapeNumericGATComponent_ptr c = server.component();
  ICapeNumericFlowsheetFactory_var factory = c->CreateFlowsheetFactory("Flowsheet Service");
  ICapeNumericFlowsheet_var f = factory->CreateFlowsheet(CapeState1, "say \"hi\"");
  ICapeNumericPartitionGraph_var g = ICapeNumericPartitionGraph::_narrow(f);
  g->AddStream(1, 1, 2);
  g->AddStreamWeight(1, 0.5);
  g->AddStreamWeight(1, 10.0);
  g->AddNotTornProperty(1, true);
  g->SetInitialProcessGraph(g);
  g->SetInitialProcessGraph(ICapeNumericProcessGraph::_nil());
  Workbench theirs(other.component());
  g->SetInitialProcessGraph(theirs.graph);
  ICapeNumericAnalysisFactory_var af = c->CreateAnalysisFactory("Analysis Service");
  ICapeNumericAnalysis_var a = af->CreateNumericAnalysis(CapeState1, "P");
  a->Perform(g);
  EXPECT_THROW(a->Perform(ICapeNumericFlowsheet::_nil()), CapeBAD_PARAM);
  g->Destroy();
  EXPECT_THROW(a->Perform(g), CapeBAD_PARAM);
  EXPECT_THROW(g->GetName(), CORBA::OBJECT_NOT_EXIST);  // never reaches the servant

  EXPECT_EQ(server.requests(), (std::vector<std::string>{
                                   "ICapeNumericGATComponent#1 CreateFlowsheetFactory(\"Flowsheet Service\")",
                                   "ICapeNumericFlowsheetFactory#2 CreateFlowsheet(1, \"say \\\"hi\\\"\")",
                                   "ICapeNumericPartitionGraph#3 AddStream(1, 1, 2)",
                                   "ICapeNumericPartitionGraph#3 AddStreamWeight(1, 0.5)",
                                   "ICapeNumericPartitionGraph#3 AddStreamWeight(1, 10)",
                                   "ICapeNumericPartitionGraph#3 AddNotTornProperty(1, 1)",
                                   "ICapeNumericPartitionGraph#3 SetInitialProcessGraph(ICapeNumericPartitionGraph#3)",
                                   "ICapeNumericPartitionGraph#3 SetInitialProcessGraph(nil)",
                                   "ICapeNumericPartitionGraph#3 SetInitialProcessGraph(foreign)",
                                   "ICapeNumericGATComponent#1 CreateAnalysisFactory(\"Analysis Service\")",
                                   "ICapeNumericAnalysisFactory#4 CreateNumericAnalysis(1, \"P\")",
                                   "ICapeNumericPartitioning#5 Perform(ICapeNumericPartitionGraph#3)",
                                   "ICapeNumericPartitioning#5 Perform(nil)",
                                   "ICapeNumericPartitionGraph#3 Destroy()",
                                   "ICapeNumericPartitioning#5 Perform(ICapeNumericPartitionGraph#3)",
                               }));
}

// The port of the line "gatserver: listening on HOST:PORT", or 0.
std::uint16_t listening_port(const std::string& output, const std::string& host = "127.0.0.1") {
  const std::string prefix = "gatserver: listening on " + host + ":";
  const std::size_t at = output.find(prefix);
  if (at == std::string::npos) return 0;
  const std::size_t end = output.find('\n', at);
  if (end == std::string::npos) return 0;
  const std::string digits = output.substr(at + prefix.size(), end - at - prefix.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<std::uint16_t>(std::stoi(digits));
}

TEST(Lifecycle, AnnouncesItsPortAndAnswersAtTheWellKnownKey) {
  RunningServer server;
  const std::uint16_t port = listening_port(server.output());
  ASSERT_NE(port, 0) << server.output();
  EXPECT_EQ(server.reference().rfind("IOR:", 0), 0u);
  CORBA::Object_var object =
      gat_test::client_orb()->string_to_object(("corbaloc::127.0.0.1:" + std::to_string(port) + "/GATComponent").c_str());
  ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(object);
  ASSERT_FALSE(CORBA::is_nil(component));
  CORBA::String_var name = component->GetComponentName();
  EXPECT_STREQ(name.in(), "GAT Reference Component");
}

TEST(Lifecycle, ListensOnTheIpv6LoopbackAndItsReferenceNamesIt) {
  if (!testsupport::ipv6_loopback_available()) GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
  for (const std::string host : {"::1", "[::1]"}) {
    RunningServer server({"--host", host});
    const std::uint16_t port = listening_port(server.output(), "[::1]");
    ASSERT_NE(port, 0) << server.output();
    // The fixture reached the component through the reference it published.
    CORBA::String_var name = server.component()->GetComponentName();
    EXPECT_STREQ(name.in(), "GAT Reference Component") << host;
    CORBA::Object_var object = gat_test::client_orb()->string_to_object(
        ("corbaloc::[::1]:" + std::to_string(port) + "/GATComponent").c_str());
    ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(object);
    ASSERT_FALSE(CORBA::is_nil(component)) << host;
    CORBA::String_var version = component->GetVersionNumber();
    EXPECT_STREQ(version.in(), "1.0");
  }
}

TEST(Lifecycle, ShutdownAnswersThenEndsWithStatus0) {
  RunningServer server;
  server.component()->Shutdown();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (server.process().running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(server.process().running()) << "still running 10 s after Shutdown";
  EXPECT_EQ(server.process().stop(), 0);
}

TEST(Lifecycle, TerminationSignalEndsWithStatus0AndKeepsTheTraderFile) {
  for (int signal : {SIGTERM, SIGINT}) {
    RunningServer server;
    Workbench bench(server.component());  // objects alive at the end are no obstacle
    kill(server.process().pid(), signal);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.process().running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server.process().stop(), 0) << "signal " << signal;
    EXPECT_EQ(server.reference().rfind("IOR:", 0), 0u);
  }
}

struct StartupCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string message_part;
};

std::ostream& operator<<(std::ostream& os, const StartupCase& c) { return os << c.name; }

class Startup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(Startup, RefusesBadCommandLines) {
  testsupport::TempDir dir;
  std::vector<std::string> argv{GATSERVER_PATH};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  const testsupport::ProgramResult r = testsupport::run_program(argv, dir.path(), 20s);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, GetParam().status);
  EXPECT_NE(r.err.find(GetParam().message_part), std::string::npos) << r.err;
  EXPECT_FALSE(testsupport::file_exists(dir.file("Trader.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Startup,
    ::testing::ValuesIn(std::vector<StartupCase>{
        {"MisspeltOperation", {"--fault", "Perfrom=exit"}, 2, "--fault Perfrom=exit: no operation named Perfrom"},
        {"LogInMissingFolder", {"--log", "/nonexistent-folder/r.log"}, 1, "cannot open request log"},
        {"NamingServiceNeverAnswers", {"-ORBInitRef", "NameService=corbaloc::127.0.0.1:1/NameService"}, 1,
         "naming service did not answer"},
        {"TlsCertificateFileMissing",
         {"--tls-cert", "/nonexistent-folder/s.pem", "--tls-key", "/nonexistent-folder/s.key", "--tls-ca",
          "/nonexistent-folder/ca.pem"},
         2, "--tls-cert /nonexistent-folder/s.pem: "},
        {"TlsOnlyWithoutFiles", {"--tls-only"}, 2, "--tls-only needs --tls-cert, --tls-key and --tls-ca"},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
