#include "gatstubs/analysis_proxies.h"

#include "gatstubs/invocation.h"

using gat::detail::call;

char* ICapeNumericAnalysis::GetName() { return call<char*>(*this, "GetName"); }
CORBA_Boolean ICapeNumericAnalysis::Destroy() { return call<CORBA_Boolean>(*this, "Destroy"); }
CORBA_Long ICapeNumericAnalysis::GetMaximumUnitCount() { return call<CORBA_Long>(*this, "GetMaximumUnitCount"); }
CORBA_Long ICapeNumericAnalysis::GetMaximumStreamCount() { return call<CORBA_Long>(*this, "GetMaximumStreamCount"); }
CapeTriState ICapeNumericAnalysis::CheckFlowsheetConsistency(ICapeNumericFlowsheet* flowsheet) {
  return call<CapeTriState>(*this, "CheckFlowsheetConsistency", flowsheet);
}
CapeTriState ICapeNumericAnalysis::Perform(ICapeNumericFlowsheet* flowsheet) {
  return call<CapeTriState>(*this, "Perform", flowsheet);
}

LongSeq* ICapeNumericSequencing::GetUnits() { return call<LongSeq*>(*this, "GetUnits"); }

CORBA_Long ICapeNumericSMAnalysis::GetPartitionCount() { return call<CORBA_Long>(*this, "GetPartitionCount"); }
LongSeq* ICapeNumericSMAnalysis::GetTornStreamsInPartition(CORBA_Long partitionNumber) {
  return call<LongSeq*>(*this, "GetTornStreamsInPartition", partitionNumber);
}
LongSeq* ICapeNumericSMAnalysis::GetUnitsInPartition(CORBA_Long partitionNumber) {
  return call<LongSeq*>(*this, "GetUnitsInPartition", partitionNumber);
}

CORBA_Boolean ICapeNumericAnalysisFactory::TearingImplementation() {
  return call<CORBA_Boolean>(*this, "TearingImplementation");
}
CORBA_Boolean ICapeNumericAnalysisFactory::SMAnalysisImplementation() {
  return call<CORBA_Boolean>(*this, "SMAnalysisImplementation");
}
char* ICapeNumericAnalysisFactory::GetName() { return call<char*>(*this, "GetName"); }
CORBA_Boolean ICapeNumericAnalysisFactory::Destroy() { return call<CORBA_Boolean>(*this, "Destroy"); }
CORBA_Boolean ICapeNumericAnalysisFactory::PartitioningImplementation() {
  return call<CORBA_Boolean>(*this, "PartitioningImplementation");
}
CORBA_Boolean ICapeNumericAnalysisFactory::SequencingImplementation() {
  return call<CORBA_Boolean>(*this, "SequencingImplementation");
}
ICapeNumericAnalysis* ICapeNumericAnalysisFactory::CreateNumericAnalysis(CapeTriState analysisKind,
                                                                         const char* analysisName) {
  return call<ICapeNumericAnalysis*>(*this, "CreateNumericAnalysis", analysisKind, analysisName);
}

LongSeq* ICapeNumericTearing::GetTornStreams() { return call<LongSeq*>(*this, "GetTornStreams"); }
ICapeNumericOpenPartitionGraph* ICapeNumericTearing::CreateAndCompleteOpenPartitionGraph(
    const char* graphName, ICapeNumericFlowsheetFactory* flowsheetFactory) {
  return call<ICapeNumericOpenPartitionGraph*>(*this, "CreateAndCompleteOpenPartitionGraph", graphName,
                                               flowsheetFactory);
}

CORBA_Long ICapeNumericPartitioning::GetPartitionCount() { return call<CORBA_Long>(*this, "GetPartitionCount"); }
CORBA_Long ICapeNumericPartitioning::GetExternalSystemId() { return call<CORBA_Long>(*this, "GetExternalSystemId"); }
void ICapeNumericPartitioning::SetExternalSystemId(CORBA_Long systemId) {
  call<void>(*this, "SetExternalSystemId", systemId);
}
LongSeq* ICapeNumericPartitioning::GetUnitsInPartition(CORBA_Long partitionNumber) {
  return call<LongSeq*>(*this, "GetUnitsInPartition", partitionNumber);
}
ICapeNumericPartitionGraph* ICapeNumericPartitioning::CreateAndCompletePartitionGraph(
    CORBA_Long selector, const char* graphName, ICapeNumericFlowsheetFactory* flowsheetFactory) {
  return call<ICapeNumericPartitionGraph*>(*this, "CreateAndCompletePartitionGraph", selector, graphName,
                                           flowsheetFactory);
}
