// Where every contract request enters a servant: its line goes to the request log
// at once, then the fault it fires (if any) acts. Faults that raise, sleep or end
// the process act here; faults that replace the result are handed back for the
// operation to apply.
#pragma once

#include <optional>
#include <string>

#include "support/fault_plan.h"
#include "support/request_log.h"

namespace gatserver {

// Exit status of the `exit` fault.
inline constexpr int fault_exit_status = 3;

class RequestGate {
 public:
  RequestGate(FaultPlan& faults, RequestLog& log) : faults_(faults), log_(log) {}

  bool logging() const { return log_.enabled(); }
  void record(const std::string& line) { log_.write_line(line); }
  // Lets the fault this call fires act; returns it when it replaces the result.
  std::optional<FaultAction> apply_fault(const char* interface_name, const char* operation);

 private:
  FaultPlan& faults_;
  RequestLog& log_;
};

}  // namespace gatserver
