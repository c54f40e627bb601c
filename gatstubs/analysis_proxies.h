// Client proxies of the analysis interfaces:
//   ICapeNumericAnalysisFactory : ICapeUtilityParameter   (creates analyses)
//   ICapeNumericAnalysis : ICapeUtilityParameter          (runs on a flowsheet)
//   ICapeNumericSequencing, ICapeNumericSMAnalysis, ICapeNumericTearing,
//   ICapeNumericPartitioning : ICapeNumericAnalysis       (the kinds, with their results)
// An analysis arrives typed ICapeNumericAnalysis; its kind is reached by _narrow.
#pragma once

#include "gatstubs/flowsheet_proxies.h"
#include "gatstubs/proxy.h"
#include "gatstubs/sequences.h"
#include "gatstubs/types.h"
#include "gatstubs/utility_proxies.h"
#include "orb/corba.h"

class ICapeNumericAnalysis : public gat::Proxy<ICapeNumericAnalysis, ICapeUtilityParameter> {
 public:
  explicit ICapeNumericAnalysis(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual char* GetName();
  // Destroys the analysis in the component; the reference still has to be released.
  virtual CORBA_Boolean Destroy();
  virtual CORBA_Long GetMaximumUnitCount();
  virtual CORBA_Long GetMaximumStreamCount();
  // The calls neither consume nor keep `flowsheet`; nil goes out as nil.
  virtual CapeTriState CheckFlowsheetConsistency(ICapeNumericFlowsheet* flowsheet);
  virtual CapeTriState Perform(ICapeNumericFlowsheet* flowsheet);
};

class ICapeNumericSequencing : public gat::Proxy<ICapeNumericSequencing, ICapeNumericAnalysis> {
 public:
  explicit ICapeNumericSequencing(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual LongSeq* GetUnits();
};

class ICapeNumericSMAnalysis : public gat::Proxy<ICapeNumericSMAnalysis, ICapeNumericAnalysis> {
 public:
  explicit ICapeNumericSMAnalysis(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual CORBA_Long GetPartitionCount();
  virtual LongSeq* GetTornStreamsInPartition(CORBA_Long partitionNumber);
  virtual LongSeq* GetUnitsInPartition(CORBA_Long partitionNumber);
};

class ICapeNumericAnalysisFactory : public gat::Proxy<ICapeNumericAnalysisFactory, ICapeUtilityParameter> {
 public:
  explicit ICapeNumericAnalysisFactory(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual CORBA_Boolean TearingImplementation();
  virtual CORBA_Boolean SMAnalysisImplementation();
  virtual char* GetName();
  virtual CORBA_Boolean Destroy();
  virtual CORBA_Boolean PartitioningImplementation();
  virtual CORBA_Boolean SequencingImplementation();
  // The kind travels first, then the name. A new reference owned by the caller.
  virtual ICapeNumericAnalysis* CreateNumericAnalysis(CapeTriState analysisKind, const char* analysisName);
};

class ICapeNumericTearing : public gat::Proxy<ICapeNumericTearing, ICapeNumericAnalysis> {
 public:
  explicit ICapeNumericTearing(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual LongSeq* GetTornStreams();
  virtual ICapeNumericOpenPartitionGraph* CreateAndCompleteOpenPartitionGraph(
      const char* graphName, ICapeNumericFlowsheetFactory* flowsheetFactory);
};

class ICapeNumericPartitioning : public gat::Proxy<ICapeNumericPartitioning, ICapeNumericAnalysis> {
 public:
  explicit ICapeNumericPartitioning(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual CORBA_Long GetPartitionCount();
  virtual CORBA_Long GetExternalSystemId();
  virtual void SetExternalSystemId(CORBA_Long systemId);
  virtual LongSeq* GetUnitsInPartition(CORBA_Long partitionNumber);
  virtual ICapeNumericPartitionGraph* CreateAndCompletePartitionGraph(CORBA_Long selector, const char* graphName,
                                                                      ICapeNumericFlowsheetFactory* flowsheetFactory);
};

using ICapeNumericAnalysis_var = gat::ProxyVar<ICapeNumericAnalysis>;
using ICapeNumericSequencing_var = gat::ProxyVar<ICapeNumericSequencing>;
using ICapeNumericSMAnalysis_var = gat::ProxyVar<ICapeNumericSMAnalysis>;
using ICapeNumericAnalysisFactory_var = gat::ProxyVar<ICapeNumericAnalysisFactory>;
using ICapeNumericTearing_var = gat::ProxyVar<ICapeNumericTearing>;
using ICapeNumericPartitioning_var = gat::ProxyVar<ICapeNumericPartitioning>;

using ICapeNumericAnalysisSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericAnalysis>>;
using ICapeNumericSequencingSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericSequencing>>;
using ICapeNumericSMAnalysisSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericSMAnalysis>>;
using ICapeNumericAnalysisFactorySeq = gat::Sequence<gat::ReferenceElement<ICapeNumericAnalysisFactory>>;
using ICapeNumericTearingSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericTearing>>;
using ICapeNumericPartitioningSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericPartitioning>>;

using ICapeNumericAnalysisSeq_var = gat::SequenceVar<ICapeNumericAnalysisSeq>;
using ICapeNumericSequencingSeq_var = gat::SequenceVar<ICapeNumericSequencingSeq>;
using ICapeNumericSMAnalysisSeq_var = gat::SequenceVar<ICapeNumericSMAnalysisSeq>;
using ICapeNumericAnalysisFactorySeq_var = gat::SequenceVar<ICapeNumericAnalysisFactorySeq>;
using ICapeNumericTearingSeq_var = gat::SequenceVar<ICapeNumericTearingSeq>;
using ICapeNumericPartitioningSeq_var = gat::SequenceVar<ICapeNumericPartitioningSeq>;
