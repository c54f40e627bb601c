#include "server/request_gate.h"

#include <unistd.h>

#include <thread>

#include "server/cape_error.h"
#include "server/system_exception.h"

namespace gatserver {

std::optional<FaultAction> RequestGate::apply_fault(const char* interface_name, const char* operation) {
  std::optional<FaultAction> fault = faults_.on_call(interface_name, operation);
  if (!fault) return std::nullopt;
  switch (fault->kind) {
    case FaultKind::cape: raise_cape(fault->cape);
    case FaultKind::system: raise_system(fault->system);
    case FaultKind::exit: ::_exit(fault_exit_status);
    case FaultKind::sleep:
      std::this_thread::sleep_for(fault->sleep);
      return std::nullopt;
    case FaultKind::nil:
    case FaultKind::wrong_type:
    case FaultKind::tristate3:
    case FaultKind::return_value:
    case FaultKind::corrupt:
    case FaultKind::system_refusal:
    case FaultKind::cape_refusal:
      break;
  }
  return fault;
}

}  // namespace gatserver
