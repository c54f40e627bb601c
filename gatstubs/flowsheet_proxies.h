// Client proxies of the flowsheet interfaces, one inheritance chain below
// ICapeUtilityParameter:
//   ICapeNumericFlowsheet : ICapeUtilityParameter
//   ICapeNumericProcessGraph : ICapeNumericFlowsheet   (units are nodes, streams edges)
//   ICapeNumericPartitionGraph : ICapeNumericProcessGraph
//   ICapeNumericOpenPartitionGraph : ICapeNumericPartitionGraph   (no operations)
// and ICapeNumericFlowsheetFactory : ICapeUtilityParameter, which creates flowsheets.
// Identifiers and arguments go out unchecked; the component judges them.
#pragma once

#include "gatstubs/proxy.h"
#include "gatstubs/sequences.h"
#include "gatstubs/types.h"
#include "gatstubs/utility_proxies.h"
#include "orb/corba.h"

class ICapeNumericFlowsheet : public gat::Proxy<ICapeNumericFlowsheet, ICapeUtilityParameter> {
 public:
  explicit ICapeNumericFlowsheet(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual CORBA_Long GetUnitCount();
  virtual char* GetName();
  // Destroys the flowsheet in the component; the reference still has to be released.
  virtual CORBA_Boolean Destroy();
  virtual CORBA_Long GetMaximumUnitCount();
  virtual CORBA_Long GetMaximumStreamCount();
  virtual CORBA_Long GetStreamCount();
};

class ICapeNumericProcessGraph : public gat::Proxy<ICapeNumericProcessGraph, ICapeNumericFlowsheet> {
 public:
  explicit ICapeNumericProcessGraph(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual CapeTriState GetStreamType(CORBA_Long streamId);
  virtual void AddStreamType(CORBA_Long streamId, CapeTriState streamType);
  virtual LongSeq* GetSetOfUnit();
  virtual void RemoveStream(CORBA_Long streamId);
  virtual CORBA_Boolean GetNotTornProperty(CORBA_Long streamId);
  virtual LongSeq* GetSetOfStream();
  // Sends only the stream; the reply fills fromUnitId, then toUnitId.
  virtual void GetStreamConnection(CORBA_Long streamId, CORBA_Long& fromUnitId, CORBA_Long& toUnitId);
  virtual void AddStream(CORBA_Long streamId, CORBA_Long fromUnitId, CORBA_Long toUnitId);
  virtual void AddStreamWeight(CORBA_Long streamId, CORBA_Double weight);
  virtual void AddNotTornProperty(CORBA_Long streamId, CORBA_Boolean notTorn);
  virtual CORBA_Double GetStreamWeight(CORBA_Long streamId);
  virtual void AddTornProperty(CORBA_Long streamId, CORBA_Boolean torn);
  virtual CORBA_Boolean GetTornProperty(CORBA_Long streamId);
};

class ICapeNumericPartitionGraph : public gat::Proxy<ICapeNumericPartitionGraph, ICapeNumericProcessGraph> {
 public:
  explicit ICapeNumericPartitionGraph(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  // The call neither consumes nor keeps `processGraph`; nil goes out as nil.
  virtual void SetInitialProcessGraph(ICapeNumericProcessGraph* processGraph);
  virtual ICapeNumericProcessGraph* GetInitialProcessGraph();
};

class ICapeNumericOpenPartitionGraph
    : public gat::Proxy<ICapeNumericOpenPartitionGraph, ICapeNumericPartitionGraph> {
 public:
  explicit ICapeNumericOpenPartitionGraph(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;
};

class ICapeNumericFlowsheetFactory : public gat::Proxy<ICapeNumericFlowsheetFactory, ICapeUtilityParameter> {
 public:
  explicit ICapeNumericFlowsheetFactory(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual char* GetName();
  virtual CORBA_Boolean Destroy();
  // The kind travels first, then the name. A new reference owned by the caller.
  virtual ICapeNumericFlowsheet* CreateFlowsheet(CapeTriState flowsheetKind, const char* flowsheetName);
};

using ICapeNumericFlowsheet_var = gat::ProxyVar<ICapeNumericFlowsheet>;
using ICapeNumericProcessGraph_var = gat::ProxyVar<ICapeNumericProcessGraph>;
using ICapeNumericPartitionGraph_var = gat::ProxyVar<ICapeNumericPartitionGraph>;
using ICapeNumericOpenPartitionGraph_var = gat::ProxyVar<ICapeNumericOpenPartitionGraph>;
using ICapeNumericFlowsheetFactory_var = gat::ProxyVar<ICapeNumericFlowsheetFactory>;

using ICapeNumericFlowsheetSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericFlowsheet>>;
using ICapeNumericProcessGraphSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericProcessGraph>>;
using ICapeNumericPartitionGraphSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericPartitionGraph>>;
using ICapeNumericOpenPartitionGraphSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericOpenPartitionGraph>>;
using ICapeNumericFlowsheetFactorySeq = gat::Sequence<gat::ReferenceElement<ICapeNumericFlowsheetFactory>>;

using ICapeNumericFlowsheetSeq_var = gat::SequenceVar<ICapeNumericFlowsheetSeq>;
using ICapeNumericProcessGraphSeq_var = gat::SequenceVar<ICapeNumericProcessGraphSeq>;
using ICapeNumericPartitionGraphSeq_var = gat::SequenceVar<ICapeNumericPartitionGraphSeq>;
using ICapeNumericOpenPartitionGraphSeq_var = gat::SequenceVar<ICapeNumericOpenPartitionGraphSeq>;
using ICapeNumericFlowsheetFactorySeq_var = gat::SequenceVar<ICapeNumericFlowsheetFactorySeq>;
