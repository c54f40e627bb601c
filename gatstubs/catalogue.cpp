// Every static description of the contract, in one translation unit so that they are
// built in this order before main and destroyed after it: first the six CAPE
// exception descriptions, then the fifteen interface descriptions, each after the
// descriptions of its bases.
#include "gatstubs/gat.h"

// clang-format off
const CORBA_Exception::Description CapeBAD_INV_ORDER::_description = describe("CapeBAD_INV_ORDER", "IDL:CapeBAD_INV_ORDER:1.0");
const CORBA_Exception::Description CapeBAD_PARAM::_description = describe("CapeBAD_PARAM", "IDL:CapeBAD_PARAM:1.0");
const CORBA_Exception::Description CapeIMP_LIMIT::_description = describe("CapeIMP_LIMIT", "IDL:CapeIMP_LIMIT:1.0");
const CORBA_Exception::Description CapeNO_IMPLEMENT::_description = describe("CapeNO_IMPLEMENT", "IDL:CapeNO_IMPLEMENT:1.0");
const CORBA_Exception::Description CapeNO_CONVERGE::_description = describe("CapeNO_CONVERGE", "IDL:CapeNO_CONVERGE:1.0");
const CORBA_Exception::Description CapeUNKNOWN::_description = describe("CapeUNKNOWN", "IDL:CapeUNKNOWN:1.0");

const CORBA_TypeInfo ICapeUtilityReport::_info = describe("ICapeUtilityReport", "IDL:ICapeUtilityReport:1.0");
const CORBA_TypeInfo ICapeUtilityIdentification::_info = describe("ICapeUtilityIdentification", "IDL:ICapeUtilityIdentification:1.0");
const CORBA_TypeInfo ICapeUtilityParameter::_info = describe("ICapeUtilityParameter", "IDL:ICapeUtilityParameter:1.0");
const CORBA_TypeInfo ICapeNumericFlowsheet::_info = describe("ICapeNumericFlowsheet", "IDL:ICapeNumericFlowsheet:1.0");
const CORBA_TypeInfo ICapeNumericProcessGraph::_info = describe("ICapeNumericProcessGraph", "IDL:ICapeNumericProcessGraph:1.0");
const CORBA_TypeInfo ICapeNumericPartitionGraph::_info = describe("ICapeNumericPartitionGraph", "IDL:ICapeNumericPartitionGraph:1.0");
const CORBA_TypeInfo ICapeNumericOpenPartitionGraph::_info = describe("ICapeNumericOpenPartitionGraph", "IDL:ICapeNumericOpenPartitionGraph:1.0");
const CORBA_TypeInfo ICapeNumericAnalysis::_info = describe("ICapeNumericAnalysis", "IDL:ICapeNumericAnalysis:1.0");
const CORBA_TypeInfo ICapeNumericSequencing::_info = describe("ICapeNumericSequencing", "IDL:ICapeNumericSequencing:1.0");
const CORBA_TypeInfo ICapeNumericSMAnalysis::_info = describe("ICapeNumericSMAnalysis", "IDL:ICapeNumericSMAnalysis:1.0");
const CORBA_TypeInfo ICapeNumericFlowsheetFactory::_info = describe("ICapeNumericFlowsheetFactory", "IDL:ICapeNumericFlowsheetFactory:1.0");
const CORBA_TypeInfo ICapeNumericAnalysisFactory::_info = describe("ICapeNumericAnalysisFactory", "IDL:ICapeNumericAnalysisFactory:1.0");
const CORBA_TypeInfo ICapeNumericTearing::_info = describe("ICapeNumericTearing", "IDL:ICapeNumericTearing:1.0");
const CORBA_TypeInfo ICapeNumericPartitioning::_info = describe("ICapeNumericPartitioning", "IDL:ICapeNumericPartitioning:1.0");
const CORBA_TypeInfo ICapeNumericGATComponent::_info = describe("ICapeNumericGATComponent", "IDL:ICapeNumericGATComponent:1.0");
// clang-format on
