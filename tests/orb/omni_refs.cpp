// Prints an object reference made by omniORB, so that our IOR reader is tested on
// references an independent ORB wrote:
//   omni_refs [-ORB options] nil
//   omni_refs [-ORB options] reference <corbaloc or IOR text>
//   omni_refs [-ORB options] created <object id> <repository id>
// "created" makes a reference under a POA "refs" with user ids, with the endpoints the
// -ORBendPoint options give; nothing is activated and nothing ever connects to it.
#include <omniORB4/CORBA.h>

#include <iostream>
#include <string>

namespace {
int usage() {
  std::cerr << "usage: omni_refs [-ORB options] nil | reference <text> | created <object id> <repository id>\n";
  return 2;
}

CORBA::Object_ptr created_reference(CORBA::ORB_ptr orb, const char* object_id, const char* repository_id) {
  CORBA::Object_var root = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var root_poa = PortableServer::POA::_narrow(root);
  // User ids, so that the object key ends with a known id.
  CORBA::PolicyList policies;
  policies.length(1);
  policies[0] = root_poa->create_id_assignment_policy(PortableServer::USER_ID);
  PortableServer::POA_var poa = root_poa->create_POA("refs", PortableServer::POAManager::_nil(), policies);
  policies[0]->destroy();
  PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId(object_id);
  return poa->create_reference_with_id(id, repository_id);
}
}  // namespace

int main(int argc, char** argv) {
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    const std::string command = argc >= 2 ? argv[1] : "";
    CORBA::Object_var obj;
    if (command == "nil" && argc == 2) {
      obj = CORBA::Object::_nil();
    } else if (command == "reference" && argc == 3) {
      obj = orb->string_to_object(argv[2]);
    } else if (command == "created" && argc == 4) {
      obj = created_reference(orb, argv[2], argv[3]);
    } else {
      return usage();
    }
    CORBA::String_var text = orb->object_to_string(obj);
    std::cout << text.in() << std::endl;
    orb->destroy();
    return 0;
  } catch (const CORBA::Exception& e) {
    std::cerr << "omni_refs: " << e._name() << std::endl;
    return 1;
  }
}
