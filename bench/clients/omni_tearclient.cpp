// The tearing client's run made with omniORB's generated stubs instead of our ORB
// layer and contract library: the same requests in the same order, the same output.
// It exists only to be timed next to tearclient.
#include <fstream>
#include <iostream>
#include <string>

#include "gat.hh"

namespace {
void load_test_flowsheet(ICapeNumericProcessGraph_ptr graph) {
  struct S { CORBA::Long id, from, to; CORBA::Double weight; };
  const S streams[] = {{1, 1, 2, 10.0}, {4, 4, 5, 10.0}, {2, 2, 3, 10.0}, {8, 3, 0, 10.0}, {3, 3, 4, 10.0},
                       {6, 6, 1, 0.0},  {7, 0, 1, 10.0}, {9, 5, 0, 10.0}, {5, 5, 6, 10.0}};
  for (const S& s : streams) graph->AddStream(s.id, s.from, s.to);
  for (const S& s : streams) graph->AddStreamWeight(s.id, s.weight);
  graph->AddStreamType(7, CapeState0);
  graph->AddStreamType(8, CapeState1);
  graph->AddStreamType(9, CapeState1);
}
}  // namespace

int main(int argc, char** argv) {
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    std::ifstream trader("Trader.txt");
    std::string reference;
    if (!(trader >> reference)) {
      std::cerr << "Trader File Error" << std::endl;
      return 1;
    }
    CORBA::Object_var object = orb->string_to_object(reference.c_str());
    ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(object);
    const char* rule = "  ----------------------------------------------------------------------------------";
    std::cout << std::endl << "  -->  Bind to a CO Compliant SMST Component " << std::endl << rule << std::endl;
    CORBA::String_var name = component->GetComponentName();
    std::cout << "    Name        : " << name.in() << std::endl;
    CORBA::String_var version = component->GetVersionNumber();
    std::cout << "    Version     : " << version.in() << std::endl;
    CORBA::String_var description = component->GetComponentDescription();
    std::cout << "    Description : " << description.in() << std::endl;
    std::cout << "    Location    : Remote Object" << std::endl << rule << std::endl << std::endl << std::endl;

    std::cout << "  -->  Connection to the FlowsheetFactory" << std::endl;
    ICapeNumericFlowsheetFactory_var flowsheet_factory = component->CreateFlowsheetFactory("Flowsheet Service");
    std::cout << std::endl << "  -->  Flowsheet Creation" << std::endl;
    ICapeNumericFlowsheet_var flowsheet = flowsheet_factory->CreateFlowsheet(CapeState0, "Zelvo Flowsheet");
    ICapeNumericProcessGraph_var graph = ICapeNumericProcessGraph::_narrow(flowsheet);
    std::cout << std::endl << "  -->  Flowsheet Completion" << std::endl;
    load_test_flowsheet(graph);
    std::cout << std::endl << "  -->  Connection to the Numeric Server" << std::endl;
    ICapeNumericAnalysisFactory_var analysis_factory = component->CreateAnalysisFactory("Analysis Factory");
    std::cout << "         Is the Tearing Analysis available ? : " << std::flush;
    std::cout << (analysis_factory->TearingImplementation() ? "Yes" : "No !") << std::endl;
    std::cout << std::endl << "  -->  Tearing Analysis Creation" << std::endl;
    ICapeNumericAnalysis_var analysis = analysis_factory->CreateNumericAnalysis(CapeState2, "Tearing Analysis");
    std::cout << "         Does the Tearing Analysis have specific Parameters ? :" << std::flush;
    std::cout << (analysis->ParameterAvailable() ? " Yes" : " No") << std::endl;
    std::cout << std::endl << "  -->  Tearing Analysis Computation " << std::endl;
    analysis->Perform(graph);
    std::cout << std::endl << "  -->  Tearing Analysis Results" << std::endl;
    ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(analysis);
    LongSeq_var torn = tearing->GetTornStreams();
    std::cout << "          * List of Torn Streams ";
    for (CORBA::ULong i = 0; i < torn->length(); ++i) std::cout << torn[i] << ' ';
    std::cout << std::endl;

    analysis->Destroy();
    analysis_factory->Destroy();
    graph->Destroy();
    flowsheet_factory->Destroy();
    return 0;
  } catch (const CORBA::Exception& e) {
    std::cerr << "CORBA exception: " << e._name() << std::endl;
  }
  return 1;
}
