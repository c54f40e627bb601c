#include "support/fault_plan.h"

namespace gatserver {

FaultPlan::FaultPlan(std::vector<FaultRule> rules, const OperationCatalogue& catalogue)
    : catalogue_(catalogue), rules_(std::move(rules)), calls_(rules_.size(), 0) {}

std::optional<FaultAction> FaultPlan::on_call(const std::string& interface_name, const std::string& operation) {
  if (rules_.empty()) return std::nullopt;
  std::optional<FaultAction> fired;
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const FaultRule& rule = rules_[i];
    if (rule.operation != operation) continue;
    if (!rule.interface_name.empty() && !catalogue_.derives_from(interface_name, rule.interface_name)) continue;
    const std::uint64_t call = ++calls_[i];
    if (!fired && (rule.nth == 0 || rule.nth == call)) fired = rule.action;
  }
  return fired;
}

}  // namespace gatserver
