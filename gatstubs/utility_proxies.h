// Client proxies of the component and utility interfaces:
//   ICapeUtilityReport, ICapeUtilityIdentification, ICapeUtilityParameter (no IDL
//   base), and ICapeNumericGATComponent (bases Identification, Parameter, Report in
//   that order), the root object a client resolves first.
// Every operation is one two-way request named as the operation (invocation.h).
#pragma once

#include "gatstubs/proxy.h"
#include "gatstubs/sequences.h"
#include "gatstubs/types.h"
#include "orb/corba.h"

class ICapeNumericFlowsheetFactory;
class ICapeNumericAnalysisFactory;

class ICapeUtilityReport : public gat::Proxy<ICapeUtilityReport> {
 public:
  explicit ICapeUtilityReport(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  // Caller deletes the line.
  virtual CapeReportLine* GetLine(CORBA_Long lineIndex);
  virtual CORBA_Boolean ReportAvailable();
  virtual CORBA_Long GetLineCount();
};

class ICapeUtilityIdentification : public gat::Proxy<ICapeUtilityIdentification> {
 public:
  explicit ICapeUtilityIdentification(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  // Each returns a new string the caller frees with CORBA::string_free.
  virtual char* GetComponentDescription();
  virtual char* GetComponentName();
  virtual char* GetVersionNumber();
};

class ICapeUtilityParameter : public gat::Proxy<ICapeUtilityParameter> {
 public:
  explicit ICapeUtilityParameter(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual CORBA_Boolean ParameterAvailable();
  // Never null; empty when the object has no parameters. Caller _releases it.
  virtual CapeParameterInfoSeq* GetParameterList();
  virtual void SetParameter(const char* parameterName, CORBA_Long firstValue, CORBA_Long secondValue,
                            CORBA_Long thirdValue);
};

class ICapeNumericGATComponent
    : public gat::Proxy<ICapeNumericGATComponent, ICapeUtilityIdentification, ICapeUtilityParameter,
                        ICapeUtilityReport> {
 public:
  explicit ICapeNumericGATComponent(const char* object_name = nullptr) : CORBA_Object(object_name, 1) {}
  static const CORBA_TypeInfo _info;

  virtual void Shutdown();
  // New references owned by the caller; nil when the component answers nil.
  virtual ICapeNumericFlowsheetFactory* CreateFlowsheetFactory(const char* factoryName);
  virtual ICapeNumericAnalysisFactory* CreateAnalysisFactory(const char* factoryName);
};

using ICapeUtilityReport_var = gat::ProxyVar<ICapeUtilityReport>;
using ICapeUtilityIdentification_var = gat::ProxyVar<ICapeUtilityIdentification>;
using ICapeUtilityParameter_var = gat::ProxyVar<ICapeUtilityParameter>;
using ICapeNumericGATComponent_var = gat::ProxyVar<ICapeNumericGATComponent>;

using ICapeUtilityReportSeq = gat::Sequence<gat::ReferenceElement<ICapeUtilityReport>>;
using ICapeUtilityIdentificationSeq = gat::Sequence<gat::ReferenceElement<ICapeUtilityIdentification>>;
using ICapeUtilityParameterSeq = gat::Sequence<gat::ReferenceElement<ICapeUtilityParameter>>;
using ICapeNumericGATComponentSeq = gat::Sequence<gat::ReferenceElement<ICapeNumericGATComponent>>;

using ICapeUtilityReportSeq_var = gat::SequenceVar<ICapeUtilityReportSeq>;
using ICapeUtilityIdentificationSeq_var = gat::SequenceVar<ICapeUtilityIdentificationSeq>;
using ICapeUtilityParameterSeq_var = gat::SequenceVar<ICapeUtilityParameterSeq>;
using ICapeNumericGATComponentSeq_var = gat::SequenceVar<ICapeNumericGATComponentSeq>;
