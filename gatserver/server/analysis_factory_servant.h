// The analysis factory ("Analysis Factory" or "Analysis Service").
// CreateNumericAnalysis kind 1 makes a partitioning, kind 2 a tearing, kind 0 a
// sequencing analysis, or an SM analysis when the factory's parameter
// KindZeroAnalysis is 1. All four ...Implementation answer true.
#pragma once

#include <string>

#include "server/served_object.h"

namespace gatserver {

class AnalysisFactoryServant : public Servant<POA_ICapeNumericAnalysisFactory> {
 public:
  AnalysisFactoryServant(ServerContext& context, std::string name);

  CORBA::Boolean TearingImplementation() override;
  CORBA::Boolean SMAnalysisImplementation() override;
  char* GetName() override;
  CORBA::Boolean Destroy() override;
  CORBA::Boolean PartitioningImplementation() override;
  CORBA::Boolean SequencingImplementation() override;
  ICapeNumericAnalysis_ptr CreateNumericAnalysis(CapeTriState analysisKind, const char* analysisName) override;

 private:
  CORBA::Boolean implemented(const char* operation);
  const std::string name_;
};

}  // namespace gatserver
