#include "server_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace gat_test {

CORBA::ORB_ptr client_orb() {
  static CORBA::ORB_var orb = [] {
    const char* args[] = {"gatserver_corba_tests", "-ORBclientCallTimeOutPeriod", "20000", nullptr};
    int argc = 3;
    return CORBA::ORB_init(argc, const_cast<char**>(args));
  }();
  return orb.in();
}

RunningServer::RunningServer(const std::vector<std::string>& extra_args) {
  std::vector<std::string> argv = {GATSERVER_PATH, "--trader", "Trader.txt", "--log", "requests.log"};
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  process_ = std::make_unique<testsupport::ServerProcess>(argv, folder_.path(), folder_.file("server.out"));
  if (!testsupport::wait_for_file(folder_.file("Trader.txt"))) {
    throw std::runtime_error("gatserver published no reference; it said:\n" + output());
  }
  testsupport::wait_for_line(folder_.file("server.out"), "gatserver: listening on ");
  CORBA::Object_var object = client_orb()->string_to_object(reference().c_str());
  component_ = ICapeNumericGATComponent::_narrow(object);
}

std::string RunningServer::reference() const {
  std::istringstream in(testsupport::read_file(folder_.file("Trader.txt")));
  std::string token;
  in >> token;
  return token;
}

std::vector<std::string> RunningServer::requests() const {
  std::vector<std::string> lines;
  std::istringstream in(testsupport::read_file(folder_.file("requests.log")));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string RunningServer::output() const { return testsupport::read_file(folder_.file("server.out")); }

Workbench::Workbench(ICapeNumericGATComponent_ptr component, bool weights) {
  flowsheet_factory = component->CreateFlowsheetFactory("Flowsheet Service");
  ICapeNumericFlowsheet_var flowsheet = flowsheet_factory->CreateFlowsheet(CapeState0, "Test Flowsheet");
  graph = ICapeNumericProcessGraph::_narrow(flowsheet);
  struct S { CORBA::Long id, from, to; CORBA::Double weight; };
  const S streams[] = {{1, 1, 2, 10.0}, {4, 4, 5, 10.0}, {2, 2, 3, 10.0}, {8, 3, 0, 10.0}, {3, 3, 4, 10.0},
                       {6, 6, 1, 0.0},  {7, 0, 1, 10.0}, {9, 5, 0, 10.0}, {5, 5, 6, 10.0}};
  for (const S& s : streams) graph->AddStream(s.id, s.from, s.to);
  if (weights) {
    for (const S& s : streams) graph->AddStreamWeight(s.id, s.weight);
  }
  graph->AddStreamType(7, CapeState0);
  graph->AddStreamType(8, CapeState1);
  graph->AddStreamType(9, CapeState1);
  analysis_factory = component->CreateAnalysisFactory("Analysis Factory");
}

std::vector<CORBA::Long> values(const LongSeq& seq) {
  std::vector<CORBA::Long> out;
  for (CORBA::ULong i = 0; i < seq.length(); ++i) out.push_back(seq[i]);
  return out;
}

}  // namespace gat_test
