#include "server/system_exception.h"

#include <omniORB4/CORBA.h>

#include <stdexcept>

namespace gatserver {

void raise_system(const SystemFault& fault) {
  const auto completed = static_cast<CORBA::CompletionStatus>(static_cast<int>(fault.completed));
#define GAT_RAISE_IF_NAMED(exception) \
  if (fault.name == #exception) throw CORBA::exception(fault.minor, completed);
  OMNIORB_FOR_EACH_SYS_EXCEPTION(GAT_RAISE_IF_NAMED)
#undef GAT_RAISE_IF_NAMED
  throw std::logic_error("no system exception " + fault.name);
}

bool known_system_exception(const std::string& name) {
#define GAT_KNOWN(exception) \
  if (name == #exception) return true;
  OMNIORB_FOR_EACH_SYS_EXCEPTION(GAT_KNOWN)
#undef GAT_KNOWN
  return false;
}

}  // namespace gatserver
