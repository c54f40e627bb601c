// The requests a complete client run sends, as gatserver's --log records them
// ("<Interface>#<object number> <Operation>(<args>)"). Object numbers count from 1
// in creation order: the component, flowsheet factory, flowsheet, analysis factory,
// analysis.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace expected {

inline const std::string component = "ICapeNumericGATComponent#1";
inline const std::string flowsheet_factory = "ICapeNumericFlowsheetFactory#2";
inline const std::string process_graph = "ICapeNumericProcessGraph#3";
inline const std::string analysis_factory = "ICapeNumericAnalysisFactory#4";

inline std::vector<std::string> identification_requests() {
  return {component + " GetComponentName()", component + " GetVersionNumber()",
          component + " GetComponentDescription()"};
}

// The loading of the test flowsheet: 21 requests with weights, 12 without.
inline std::vector<std::string> graph_requests(bool with_weights) {
  struct S { int id, from, to; const char* weight; };
  const S streams[] = {{1, 1, 2, "10"}, {4, 4, 5, "10"}, {2, 2, 3, "10"}, {8, 3, 0, "10"}, {3, 3, 4, "10"},
                       {6, 6, 1, "0"},  {7, 0, 1, "10"}, {9, 5, 0, "10"}, {5, 5, 6, "10"}};
  std::vector<std::string> out;
  for (const S& s : streams) {
    out.push_back(process_graph + " AddStream(" + std::to_string(s.id) + ", " + std::to_string(s.from) + ", " +
                  std::to_string(s.to) + ")");
  }
  if (with_weights) {
    for (const S& s : streams) out.push_back(process_graph + " AddStreamWeight(" + std::to_string(s.id) + ", " + s.weight + ")");
  }
  out.push_back(process_graph + " AddStreamType(7, 0)");
  out.push_back(process_graph + " AddStreamType(8, 1)");
  out.push_back(process_graph + " AddStreamType(9, 1)");
  return out;
}

// A complete run of tearclient (`tearing`) or partclient, with `partitions` partitions.
inline std::vector<std::string> complete_run(bool tearing, int partitions = 1) {
  const std::string analysis = tearing ? "ICapeNumericTearing#5" : "ICapeNumericPartitioning#5";
  std::vector<std::string> out = identification_requests();
  out.push_back(component + " CreateFlowsheetFactory(\"Flowsheet Service\")");
  out.push_back(flowsheet_factory + " CreateFlowsheet(0, \"Zelvo Flowsheet\")");
  for (const std::string& r : graph_requests(tearing)) out.push_back(r);
  out.push_back(component + (tearing ? " CreateAnalysisFactory(\"Analysis Factory\")"
                                     : " CreateAnalysisFactory(\"Analysis Service\")"));
  if (tearing) {
    out.push_back(analysis_factory + " TearingImplementation()");
    out.push_back(analysis_factory + " CreateNumericAnalysis(2, \"Tearing Analysis\")");
  } else {
    out.push_back(analysis_factory + " PartitioningImplementation()");
    out.push_back(analysis_factory + " CreateNumericAnalysis(1, \"Partitioning Analysis\")");
  }
  out.push_back(analysis + " ParameterAvailable()");
  out.push_back(analysis + " Perform(" + process_graph + ")");
  if (tearing) {
    out.push_back(analysis + " GetTornStreams()");
  } else {
    out.push_back(analysis + " GetPartitionCount()");
    for (int i = 1; i <= partitions; ++i) out.push_back(analysis + " GetUnitsInPartition(" + std::to_string(i) + ")");
  }
  out.push_back(analysis + " Destroy()");
  out.push_back(analysis_factory + " Destroy()");
  out.push_back(process_graph + " Destroy()");
  out.push_back(flowsheet_factory + " Destroy()");
  return out;
}

// The requests of `run` up to and including the first whose operation is `operation`:
// what a run that fails in that call sends (nothing after it, no Destroy).
inline std::vector<std::string> requests_through(std::vector<std::string> run, const std::string& operation) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (run[i].find(" " + operation + "(") != std::string::npos) {
      run.resize(i + 1);
      return run;
    }
  }
  return {"no " + operation + " in this run"};
}

// The operation names of a request log ("ICapeNumericTearing#5 Perform(...)" gives
// "Perform").
inline std::vector<std::string> operations_of(const std::vector<std::string>& requests) {
  std::vector<std::string> out;
  for (const std::string& r : requests) {
    const std::size_t start = r.find(' ') + 1;
    out.push_back(r.substr(start, r.find('(', start) - start));
  }
  return out;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace expected
