// The object references of one client run.
//
// They are plain pointers on purpose: a complete run gives each of them up in the
// fixed teardown order, and a failed run gives up none of them (the objects stay
// alive in the component for whoever investigates). The driver keeps the one
// instance for the whole process, so what a failed run leaves stays reachable.
#pragma once

#include "gatstubs/gat.h"

struct RunReferences {
  ICapeNumericGATComponent* component = nullptr;
  ICapeNumericFlowsheetFactory* flowsheet_factory = nullptr;
  ICapeNumericProcessGraph* process_graph = nullptr;
  ICapeNumericAnalysisFactory* analysis_factory = nullptr;
  ICapeNumericAnalysis* analysis = nullptr;
  // References that serve only for one narrowing (the converted trader reference, the
  // flowsheet as created, the analysis narrowed to its kind); each is given up as soon
  // as it has served.
  CORBA_Object* transient_view = nullptr;
};

// Gives up one reference held in `slot` and clears the slot.
template <class Proxy>
void release_reference(Proxy*& slot) {
  CORBA_Object* object = slot;  // the CORBA object part, shared by every view
  slot = nullptr;
  if (object != nullptr) object->_release();
}
