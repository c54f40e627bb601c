#include "events/remote_object.h"

namespace events {
RemoteObject::RemoteObject(CORBA_Object* reference, const char* what) : reference_(reference) {
  if (CORBA::is_nil(reference)) {
    throw CORBA_BAD_PARAM(std::string("nil reference given for a ") + what);
  }
}

void RemoteObject::call(const char* operation) const { call(operation, no_arguments, no_result); }

CORBA_Object* RemoteObject::call_for_reference(const char* operation, const char* what) const {
  CORBA_Object_var result = call(operation, no_arguments, [](ORBistream& in) { return CORBA_Object::_read(in, nullptr); });
  if (CORBA::is_nil(result)) {
    throw CORBA_BAD_PARAM(std::string(operation) + " returned a nil " + what);
  }
  return result._retn();
}
}  // namespace events
