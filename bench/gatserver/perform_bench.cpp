// One tearing Perform through CORBA, timed: loads a de Bruijn or Imase-Itoh
// digraph (tearing_families.h) into a process graph of the gatserver whose
// reference is in Trader.txt, runs the tearing analysis with the budget given
// and prints one line: the graph, the seconds Perform took, and the component's
// report line on the tear set. Run by perform_sweep.sh, many at once, to see
// that Perform keeps to its budget on a loaded machine.
//
//   perform_bench DeBruijn 110 6 [BUDGET_MS]      (in the folder of Trader.txt)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "gat.hh"
#include "tearing_families.h"

namespace {

// The component's report holds a block per Perform, of every analysis: the
// last block whose flowsheet line names this flowsheet's size gives the line.
std::string report_line_on_the_tear_set(ICapeNumericGATComponent_ptr component, const std::string& flowsheet_line) {
  std::string found;
  bool ours = false;
  const CORBA::Long count = component->GetLineCount();
  for (CORBA::Long i = 1; i <= count; ++i) {
    CapeReportLine_var line = component->GetLine(i);
    const std::string text = line->text.in();
    if (text.rfind("flowsheet: ", 0) == 0) ours = text == flowsheet_line;
    if (ours && (text.rfind("tear set proven", 0) == 0 || text.rfind("best found", 0) == 0)) found = text;
  }
  return found.empty() ? "(no report line on the tear set)" : found;
}

}  // namespace

int main(int argc, char** argv) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  if (argc < 4) {
    std::cerr << "usage: perform_bench DeBruijn|ImaseItoh N DEGREE [BUDGET_MS]" << std::endl;
    return 2;
  }
  const std::string family = argv[1];
  const int n = std::atoi(argv[2]), degree = std::atoi(argv[3]);
  const long budget_ms = argc > 4 ? std::atol(argv[4]) : 60'000;
  const std::string graph_name = family + "/n:" + argv[2] + "/d:" + argv[3];
  try {
    std::ifstream trader("Trader.txt");
    std::string reference;
    if (!(trader >> reference)) {
      std::cerr << "perform_bench: no reference in Trader.txt" << std::endl;
      return 1;
    }
    CORBA::Object_var object = orb->string_to_object(reference.c_str());
    ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(object);
    ICapeNumericFlowsheetFactory_var flowsheets = component->CreateFlowsheetFactory("Flowsheet Service");
    ICapeNumericFlowsheet_var flowsheet = flowsheets->CreateFlowsheet(CapeState0, graph_name.c_str());
    ICapeNumericProcessGraph_var graph = ICapeNumericProcessGraph::_narrow(flowsheet);
    const auto streams = family == "ImaseItoh" ? bench::imase_itoh(n, degree) : bench::de_bruijn(n, degree);
    for (const auto& s : streams) graph->AddStream(s.id, s.from, s.to);
    for (const auto& s : streams) graph->AddStreamWeight(s.id, s.weight);
    ICapeNumericAnalysisFactory_var analyses = component->CreateAnalysisFactory("Analysis Factory");
    ICapeNumericAnalysis_var analysis = analyses->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
    analysis->SetParameter("TimeBudgetMs", static_cast<CORBA::Long>(budget_ms), 0, 0);
    const auto started = std::chrono::steady_clock::now();
    analysis->Perform(graph);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.2f", seconds);
    std::cout << graph_name << " | " << timing << " s | " << report_line_on_the_tear_set(
                     component, "flowsheet: " + std::to_string(n) + " units, " + std::to_string(streams.size()) + " streams") << std::endl;
    analysis->Destroy();
    analyses->Destroy();
    graph->Destroy();
    flowsheets->Destroy();
    return 0;
  } catch (const CORBA::Exception& e) {
    std::cerr << "perform_bench: " << graph_name << ": CORBA exception " << e._name() << std::endl;
  }
  return 1;
}
