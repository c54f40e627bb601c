// One gatcheck run against one component: the component's reference, the
// options, the call journal, and the bounds every call lives under.
//
// Every remote call of a check goes through Session::call, which
// - refuses to start once the run's budget is used up (BudgetExhausted) or the
//   component has been found gone (ComponentLost), so a dead component costs one
//   timeout, not one per remaining call;
// - bounds the wait for the reply (the call timeout, or less when the budget
//   ends sooner), through the ORB's per-thread request timeout;
// - records the call, its arguments, what came back and its time;
// - adopts what the call returns (see remote_values.h).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "gatcheck/call_journal.h"
#include "gatcheck/check_options.h"
#include "gatcheck/remote_values.h"
#include "gatstubs/gat.h"

namespace gatcheck {

class BudgetExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ComponentLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Session {
 public:
  // The budget counts from `started`, the start of the run, so reaching the
  // component is inside it.
  Session(CheckOptions options, Ref<ICapeNumericGATComponent> component, std::string reference_text,
          std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());

  const CheckOptions& options() const { return options_; }
  ICapeNumericGATComponent* component() const { return component_.get(); }
  const std::string& reference_text() const { return reference_text_; }
  CallJournal& journal() { return journal_; }
  const CallJournal& journal() const { return journal_; }

  // Calls `body` (one proxy operation) as `operation(arguments)`, with the call
  // timeout or `timeout_ms` when given, and returns what it returned, adopted.
  // CORBA exceptions are recorded and passed on.
  template <class Body>
  auto call(const std::string& operation, const std::string& arguments, Body&& body, long timeout_ms = 0);

  // The bound for Perform and CheckFlowsheetConsistency on a flowsheet of `streams` streams.
  long analysis_timeout_ms(std::size_t streams) const;

  bool budget_used_up() const { return std::chrono::steady_clock::now() >= deadline_; }
  double seconds_left() const;
  bool lost() const { return lost_; }
  std::string lost_reason() const;

  // Told after calls of the thread that made the session, at most as often as it
  // cares to act (the progress bar redraws).
  void set_heartbeat(std::function<void(std::size_t calls)> heartbeat);

  // The check the calls of this thread belong to, for the journal.
  static void set_current_check(const std::string& id);
  // The latest call of this thread, as "Operation(arguments)".
  static std::string last_call();
  static void set_last_call(const std::string& call);

 private:
  void before_call(const std::string& operation) const;
  long bounded_timeout(long timeout_ms) const;
  void record(const std::string& operation, const std::string& arguments, std::string outcome, bool raised,
              std::chrono::steady_clock::time_point start);
  void after_exception(const std::string& operation, const CORBA_Exception& e);

  const CheckOptions options_;
  const Ref<ICapeNumericGATComponent> component_;
  const std::string reference_text_;
  const std::chrono::steady_clock::time_point deadline_;
  CallJournal journal_;
  std::atomic<bool> lost_{false};
  mutable std::mutex lost_mutex_;
  std::string lost_reason_;
  std::function<void(std::size_t)> heartbeat_;
  const std::thread::id owner_ = std::this_thread::get_id();
};

template <class Body>
auto Session::call(const std::string& operation, const std::string& arguments, Body&& body, long timeout_ms) {
  before_call(operation);
  const orb::ScopedRequestTimeout bound(bounded_timeout(timeout_ms));
  const auto start = std::chrono::steady_clock::now();
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      record(operation, arguments, "", false, start);
    } else {
      auto value = taken(body());
      record(operation, arguments, value_text(value), false, start);
      return value;
    }
  } catch (const CORBA_Exception& e) {
    record(operation, arguments, exception_text(e), true, start);
    after_exception(operation, e);
    throw;
  }
}

// "a, b, c" of the texts of the arguments.
template <class... Values>
std::string arguments_text(const Values&... values) {
  std::string out;
  ((out += (out.empty() ? "" : ", ") + value_text(values)), ...);
  return out;
}

}  // namespace gatcheck
