// The root object, ICapeNumericGATComponent. It accepts the flowsheet factory name
// "Flowsheet Service" and the analysis factory names "Analysis Factory" and
// "Analysis Service"; others are refused with CapeBAD_PARAM. Its report (lines
// numbered from 1) names the component, counts the live objects and then holds
// the lines of the latest analysis. Shutdown stops the server once its reply is
// sent. The component has no parameters.
#pragma once

#include "server/served_object.h"

namespace gatserver {

class ComponentServant : public Servant<POA_ICapeNumericGATComponent> {
 public:
  explicit ComponentServant(ServerContext& context);

  char* GetComponentDescription() override;
  char* GetComponentName() override;
  char* GetVersionNumber() override;

  CapeReportLine* GetLine(CORBA::Long lineIndex) override;
  CORBA::Boolean ReportAvailable() override;
  CORBA::Long GetLineCount() override;

  void Shutdown() override;
  ICapeNumericFlowsheetFactory_ptr CreateFlowsheetFactory(const char* factoryName) override;
  ICapeNumericAnalysisFactory_ptr CreateAnalysisFactory(const char* factoryName) override;

 private:
  std::vector<ReportEntry> report_lines() const;
};

}  // namespace gatserver
