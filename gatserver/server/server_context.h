// What every servant of one server run shares: the ORB, the object registry, the
// request gate (log and faults), the analysis report, the component's identity
// and limits, and the way to stop the server.
#pragma once

#include <omniORB4/CORBA.h>

#include <functional>
#include <utility>

#include "analysis/graph/process_graph.h"
#include "server/analysis_report.h"
#include "server/object_registry.h"
#include "server/request_gate.h"

namespace gatserver {

struct ComponentIdentity {
  const char* name;
  const char* version;
  const char* description;
};

inline constexpr ComponentIdentity component_identity{
    "GAT Reference Component", "1.0",
    "Process graph analyses over CORBA: partitioning, tearing (exact and heuristic), sequencing and SM analysis"};

// The most units and streams a flowsheet or an analysis takes.
inline constexpr analysis::GraphLimits component_limits{1'000'000, 1'000'000};

class ServerContext {
 public:
  ServerContext(PortableServer::POA_ptr objects, PortableServer::POA_ptr ins, FaultPlan& faults, RequestLog& log,
                std::function<void()> request_stop)
      : registry_(objects, ins), gate_(faults, log), request_stop_(std::move(request_stop)) {}
  ServerContext(const ServerContext&) = delete;
  ServerContext& operator=(const ServerContext&) = delete;

  ObjectRegistry& registry() { return registry_; }
  RequestGate& gate() { return gate_; }
  AnalysisReport& analysis_report() { return analysis_report_; }
  // Asks the server to stop once the current requests are answered.
  void request_stop() { request_stop_(); }

 private:
  ObjectRegistry registry_;
  RequestGate gate_;
  AnalysisReport analysis_report_;
  std::function<void()> request_stop_;
};

}  // namespace gatserver
