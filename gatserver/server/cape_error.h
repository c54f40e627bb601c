// Raising the CAPE user exceptions: for a refused input (from a ModelError) and
// for a fault rule. minus carries a code per exception (BAD_INV_ORDER -2,
// BAD_PARAM -3, IMP_LIMIT -4, NO_IMPLEMENT -5, NO_CONVERGE -6, UNKNOWN -1);
// completed is 1, since a refused request changes nothing; helpFile is empty.
#pragma once

#include <string>

#include "analysis/graph/model_error.h"
#include "support/fault_rule.h"

namespace gatserver {

[[noreturn]] void raise_cape(analysis::ErrorKind kind, const std::string& interface_name, const std::string& method,
                             const std::string& description);

[[noreturn]] void raise_cape(const CapeFault& fault);

}  // namespace gatserver
