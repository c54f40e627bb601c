// Raising a CORBA system exception named by a fault rule.
#pragma once

#include <string>

#include "support/fault_rule.h"

namespace gatserver {

[[noreturn]] void raise_system(const SystemFault& fault);

// True when omniORB has a system exception of that name.
bool known_system_exception(const std::string& name);

}  // namespace gatserver
