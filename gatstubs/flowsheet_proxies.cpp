#include "gatstubs/flowsheet_proxies.h"

#include "gatstubs/invocation.h"

using gat::detail::call;

CORBA_Long ICapeNumericFlowsheet::GetUnitCount() { return call<CORBA_Long>(*this, "GetUnitCount"); }
char* ICapeNumericFlowsheet::GetName() { return call<char*>(*this, "GetName"); }
CORBA_Boolean ICapeNumericFlowsheet::Destroy() { return call<CORBA_Boolean>(*this, "Destroy"); }
CORBA_Long ICapeNumericFlowsheet::GetMaximumUnitCount() { return call<CORBA_Long>(*this, "GetMaximumUnitCount"); }
CORBA_Long ICapeNumericFlowsheet::GetMaximumStreamCount() {
  return call<CORBA_Long>(*this, "GetMaximumStreamCount");
}
CORBA_Long ICapeNumericFlowsheet::GetStreamCount() { return call<CORBA_Long>(*this, "GetStreamCount"); }

CapeTriState ICapeNumericProcessGraph::GetStreamType(CORBA_Long streamId) {
  return call<CapeTriState>(*this, "GetStreamType", streamId);
}
void ICapeNumericProcessGraph::AddStreamType(CORBA_Long streamId, CapeTriState streamType) {
  call<void>(*this, "AddStreamType", streamId, streamType);
}
LongSeq* ICapeNumericProcessGraph::GetSetOfUnit() { return call<LongSeq*>(*this, "GetSetOfUnit"); }
void ICapeNumericProcessGraph::RemoveStream(CORBA_Long streamId) { call<void>(*this, "RemoveStream", streamId); }
CORBA_Boolean ICapeNumericProcessGraph::GetNotTornProperty(CORBA_Long streamId) {
  return call<CORBA_Boolean>(*this, "GetNotTornProperty", streamId);
}
LongSeq* ICapeNumericProcessGraph::GetSetOfStream() { return call<LongSeq*>(*this, "GetSetOfStream"); }
void ICapeNumericProcessGraph::GetStreamConnection(CORBA_Long streamId, CORBA_Long& fromUnitId,
                                                   CORBA_Long& toUnitId) {
  // The only operation with out parameters: the reply goes straight into them.
  gat::detail::invoke(
      *static_cast<const CORBA_Object*>(this), "GetStreamConnection", [&](ORBostream& out) { out << streamId; },
      [&](ORBistream& in) {
        in >> fromUnitId >> toUnitId;
        in.read_to_end();
      });
}
void ICapeNumericProcessGraph::AddStream(CORBA_Long streamId, CORBA_Long fromUnitId, CORBA_Long toUnitId) {
  call<void>(*this, "AddStream", streamId, fromUnitId, toUnitId);
}
void ICapeNumericProcessGraph::AddStreamWeight(CORBA_Long streamId, CORBA_Double weight) {
  call<void>(*this, "AddStreamWeight", streamId, weight);
}
void ICapeNumericProcessGraph::AddNotTornProperty(CORBA_Long streamId, CORBA_Boolean notTorn) {
  call<void>(*this, "AddNotTornProperty", streamId, notTorn);
}
CORBA_Double ICapeNumericProcessGraph::GetStreamWeight(CORBA_Long streamId) {
  return call<CORBA_Double>(*this, "GetStreamWeight", streamId);
}
void ICapeNumericProcessGraph::AddTornProperty(CORBA_Long streamId, CORBA_Boolean torn) {
  call<void>(*this, "AddTornProperty", streamId, torn);
}
CORBA_Boolean ICapeNumericProcessGraph::GetTornProperty(CORBA_Long streamId) {
  return call<CORBA_Boolean>(*this, "GetTornProperty", streamId);
}

void ICapeNumericPartitionGraph::SetInitialProcessGraph(ICapeNumericProcessGraph* processGraph) {
  call<void>(*this, "SetInitialProcessGraph", processGraph);
}
ICapeNumericProcessGraph* ICapeNumericPartitionGraph::GetInitialProcessGraph() {
  return call<ICapeNumericProcessGraph*>(*this, "GetInitialProcessGraph");
}

char* ICapeNumericFlowsheetFactory::GetName() { return call<char*>(*this, "GetName"); }
CORBA_Boolean ICapeNumericFlowsheetFactory::Destroy() { return call<CORBA_Boolean>(*this, "Destroy"); }
ICapeNumericFlowsheet* ICapeNumericFlowsheetFactory::CreateFlowsheet(CapeTriState flowsheetKind,
                                                                     const char* flowsheetName) {
  return call<ICapeNumericFlowsheet*>(*this, "CreateFlowsheet", flowsheetKind, flowsheetName);
}
