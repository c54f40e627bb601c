#include "gatstubs/utility_proxies.h"

#include "gatstubs/analysis_proxies.h"
#include "gatstubs/flowsheet_proxies.h"
#include "gatstubs/invocation.h"

using gat::detail::call;

CapeReportLine* ICapeUtilityReport::GetLine(CORBA_Long lineIndex) {
  return call<CapeReportLine*>(*this, "GetLine", lineIndex);
}
CORBA_Boolean ICapeUtilityReport::ReportAvailable() { return call<CORBA_Boolean>(*this, "ReportAvailable"); }
CORBA_Long ICapeUtilityReport::GetLineCount() { return call<CORBA_Long>(*this, "GetLineCount"); }

char* ICapeUtilityIdentification::GetComponentDescription() { return call<char*>(*this, "GetComponentDescription"); }
char* ICapeUtilityIdentification::GetComponentName() { return call<char*>(*this, "GetComponentName"); }
char* ICapeUtilityIdentification::GetVersionNumber() { return call<char*>(*this, "GetVersionNumber"); }

CORBA_Boolean ICapeUtilityParameter::ParameterAvailable() { return call<CORBA_Boolean>(*this, "ParameterAvailable"); }
CapeParameterInfoSeq* ICapeUtilityParameter::GetParameterList() {
  return call<CapeParameterInfoSeq*>(*this, "GetParameterList");
}
void ICapeUtilityParameter::SetParameter(const char* parameterName, CORBA_Long firstValue, CORBA_Long secondValue,
                                         CORBA_Long thirdValue) {
  call<void>(*this, "SetParameter", parameterName, firstValue, secondValue, thirdValue);
}

void ICapeNumericGATComponent::Shutdown() { call<void>(*this, "Shutdown"); }
ICapeNumericFlowsheetFactory* ICapeNumericGATComponent::CreateFlowsheetFactory(const char* factoryName) {
  return call<ICapeNumericFlowsheetFactory*>(*this, "CreateFlowsheetFactory", factoryName);
}
ICapeNumericAnalysisFactory* ICapeNumericGATComponent::CreateAnalysisFactory(const char* factoryName) {
  return call<ICapeNumericAnalysisFactory*>(*this, "CreateAnalysisFactory", factoryName);
}
