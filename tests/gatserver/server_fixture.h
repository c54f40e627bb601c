// A gatserver process started for one test in its own folder (killed and reaped
// when the fixture goes, also after a failure), and the omniORB client ORB the
// tests share.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gat.hh"
#include "process.h"

namespace gat_test {

// One ORB for the whole test program; calls time out after 20 s, so a hung
// server fails a test instead of stalling it.
CORBA::ORB_ptr client_orb();

class RunningServer {
 public:
  explicit RunningServer(const std::vector<std::string>& extra_args = {});
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  ICapeNumericGATComponent_ptr component() { return component_.in(); }
  testsupport::ServerProcess& process() { return *process_; }
  const testsupport::TempDir& folder() const { return folder_; }
  std::string reference() const;
  std::vector<std::string> requests() const;  // lines of the request log
  std::string output() const;                 // what the server wrote

 private:
  testsupport::TempDir folder_;
  std::unique_ptr<testsupport::ServerProcess> process_;
  ICapeNumericGATComponent_var component_;
};

// The objects of one analysis run: factories, the test flowsheet loaded with the
// tearing weights, an analysis factory.
struct Workbench {
  explicit Workbench(ICapeNumericGATComponent_ptr component, bool weights = true);
  ICapeNumericFlowsheetFactory_var flowsheet_factory;
  ICapeNumericProcessGraph_var graph;
  ICapeNumericAnalysisFactory_var analysis_factory;
};

std::vector<CORBA::Long> values(const LongSeq& seq);

}  // namespace gat_test
