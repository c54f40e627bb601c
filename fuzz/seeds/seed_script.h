// The calls the seed sessions make, chosen so that the replies cover every result type
// of the contract, refusals as CAPE exceptions, system exceptions, locate replies and
// a reply large enough to be sent in fragments.
//
// record_contract_session runs against a plain component; record_fault_session
// against one started with fault_rules_for_seeds(), whose injected faults give the replies a
// well-behaved component never sends (each CAPE exception, out-of-range
// CapeTriState values, nil and wrong-type references, system exceptions).
#pragma once

#include <string>
#include <vector>

#include "fuzz/seeds/gat_session.h"

namespace fuzz::seeds {
void record_contract_session(GatSession& session, const orb::Ior& component);

std::vector<std::string> fault_rules_for_seeds();
void record_fault_session(GatSession& session, const orb::Ior& component);
}  // namespace fuzz::seeds
