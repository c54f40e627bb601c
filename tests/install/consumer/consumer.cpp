// A program of another project that uses the installed orbcore and gatstubs: takes a
// component's reference text, prints the component's name and version, and creates,
// uses and destroys one flowsheet factory and flowsheet.
#include <iostream>

#include "gatstubs/gat.h"
#include "orb/corba.h"

int main(int argc, char** argv) {
  try {
    CORBA_ORB* orb = CORBA::ORB_init(argc, argv, nullptr, std::cout, std::clog, std::cerr);
    if (argc != 2) {
      std::cerr << "usage: consumer REFERENCE\n";
      return 2;
    }
    CORBA_Object_var object = orb->string_to_object(argv[1]);
    ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(object);
    if (CORBA::is_nil(component.in())) {
      std::cerr << "consumer: the reference is not a GAT component\n";
      return 1;
    }
    CORBA_String_var name = component->GetComponentName();
    CORBA_String_var version = component->GetVersionNumber();
    std::cout << "component: " << name.in() << " " << version.in() << std::endl;

    ICapeNumericFlowsheetFactory_var factory = component->CreateFlowsheetFactory("Flowsheet Service");
    ICapeNumericFlowsheet_var flowsheet = factory->CreateFlowsheet(CapeState0, "consumer");
    ICapeNumericProcessGraph_var graph = ICapeNumericProcessGraph::_narrow(flowsheet.in());
    graph->AddStream(1, 1, 2);
    std::cout << "streams: " << graph->GetStreamCount() << std::endl;
    flowsheet->Destroy();
    factory->Destroy();
    return 0;
  } catch (const CORBA_Exception& e) {
    std::cerr << "consumer: " << e << std::endl;
    return 1;
  }
}
