// The faults a server run injects: the rules of --fault in command-line order,
// each counting the calls it matches. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/fault_rule.h"
#include "support/operation_catalogue.h"

namespace gatserver {

class FaultPlan {
 public:
  explicit FaultPlan(std::vector<FaultRule> rules, const OperationCatalogue& catalogue = OperationCatalogue::contract());

  // Counts a call of `operation` on a servant of `interface_name` against every
  // rule it matches and returns the action of the first rule that fires.
  std::optional<FaultAction> on_call(const std::string& interface_name, const std::string& operation);
  bool empty() const { return rules_.empty(); }
  const std::vector<FaultRule>& rules() const { return rules_; }

 private:
  const OperationCatalogue& catalogue_;
  std::vector<FaultRule> rules_;
  std::mutex mutex_;
  std::vector<std::uint64_t> calls_;  // per rule
};

}  // namespace gatserver
