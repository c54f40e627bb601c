#include "gatcheck/session.h"

#include <algorithm>

namespace gatcheck {
namespace {

thread_local std::string current_check;
thread_local std::string latest_call;

// Exceptions that say the request never got an answer from a live component.
bool transport_lost(const CORBA_Exception& e) {
  return dynamic_cast<const CORBA_TRANSIENT*>(&e) != nullptr || dynamic_cast<const CORBA_COMM_FAILURE*>(&e) != nullptr;
}

}  // namespace

Session::Session(CheckOptions options, Ref<ICapeNumericGATComponent> component, std::string reference_text,
                 std::chrono::steady_clock::time_point started)
    : options_(std::move(options)),
      component_(std::move(component)),
      reference_text_(std::move(reference_text)),
      deadline_(started + std::chrono::milliseconds(options_.budget_ms)) {}

void Session::set_current_check(const std::string& id) { current_check = id; }

std::string Session::last_call() { return latest_call; }

void Session::set_last_call(const std::string& call) { latest_call = call; }

long Session::analysis_timeout_ms(std::size_t streams) const {
  return 4 * options_.call_timeout_ms + 2 * static_cast<long>(streams);
}

double Session::seconds_left() const {
  return std::chrono::duration<double>(deadline_ - std::chrono::steady_clock::now()).count();
}

std::string Session::lost_reason() const {
  std::lock_guard<std::mutex> lock(lost_mutex_);
  return lost_reason_;
}

void Session::before_call(const std::string& operation) const {
  if (lost_) throw ComponentLost("not called: the component is gone (" + lost_reason() + ")");
  if (budget_used_up()) {
    throw BudgetExhausted(operation + " not called: the run's budget of " + duration_text(options_.budget_ms) +
                          " is used up");
  }
}

long Session::bounded_timeout(long timeout_ms) const {
  const long wanted = timeout_ms > 0 ? timeout_ms : options_.call_timeout_ms;
  // Never past the end of the budget, and never 0, which would mean no bound at all.
  const long left = std::max(1L, static_cast<long>(seconds_left() * 1000.0) + 1);
  return std::min(wanted, left);
}

void Session::record(const std::string& operation, const std::string& arguments, std::string outcome, bool raised,
                     std::chrono::steady_clock::time_point start) {
  latest_call = operation + "(" + arguments + ")";
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  journal_.add(CallRecord{current_check, operation, arguments, std::move(outcome), raised, us});
  if (heartbeat_ && std::this_thread::get_id() == owner_) heartbeat_(journal_.size());
}

void Session::set_heartbeat(std::function<void(std::size_t calls)> heartbeat) { heartbeat_ = std::move(heartbeat); }

void Session::after_exception(const std::string& operation, const CORBA_Exception& e) {
  if (!transport_lost(e) || lost_) return;
  // One failed call may be a dropped connection; a component that does not answer
  // a plain ping either is gone.
  try {
    const orb::ScopedRequestTimeout bound(std::min(options_.call_timeout_ms, 2000L));
    component_->_non_existent();
    return;
  } catch (const CORBA_Exception&) {
  }
  std::lock_guard<std::mutex> lock(lost_mutex_);
  if (!lost_) {
    lost_reason_ = operation + " raised " + exception_text(e) + " and the component no longer answers";
    lost_ = true;
  }
}

}  // namespace gatcheck
