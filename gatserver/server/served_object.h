// The base of every servant: its number and interface in this server run, the
// way each request enters it (log line, destroyed check, faults) and the
// translation of model errors into CAPE exceptions; and the mixin that answers the
// three ICapeUtilityParameter operations from a ParameterSet.
//
// The skeletons of omniORB share PortableServer::ServantBase as a virtual base,
// and so does ServedObject: the registry can hold any servant by its
// reference count through this one base.
#pragma once

#include <omniORB4/CORBA.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/graph/model_error.h"
#include "gat.hh"
#include "server/cape_error.h"
#include "server/object_registry.h"
#include "server/server_context.h"
#include "support/fault_rule.h"
#include "support/log_format.h"
#include "support/parameter_set.h"

namespace gatserver {

class ServedObject;

// One request in progress: the fault that replaces its result, if any, and the
// error translation for the operation's work.
class Call {
 public:
  Call(const ServedObject& target, const char* operation, std::optional<FaultAction> fault)
      : target_(target), operation_(operation), fault_(std::move(fault)) {}

  const char* operation() const { return operation_; }
  bool wants_nil() const { return is(FaultKind::nil); }
  bool wants_wrong_type() const { return is(FaultKind::wrong_type); }
  // The result a return:VALUE or tristate3 fault puts in place of the operation's own.
  std::optional<bool> boolean_override() const;
  std::optional<CORBA::Long> long_override() const;
  std::optional<double> real_override() const;
  std::optional<std::string> text_override() const;
  std::optional<std::vector<std::int32_t>> longs_override() const;
  std::optional<CapeTriState> tristate_override() const;
  // corrupt:WHAT asks for this wrong answer.
  bool corrupts(Corruption corruption) const { return is(FaultKind::corrupt) && fault_->corruption == corruption; }

  // Runs the operation's work; a ModelError becomes the CAPE exception of its kind,
  // naming this interface and operation.
  template <class Body>
  auto run(Body&& body) const -> decltype(body());

  [[noreturn]] void refuse(analysis::ErrorKind kind, const std::string& description) const;

 private:
  bool is(FaultKind kind) const { return fault_ && fault_->kind == kind; }
  const ServedObject& target_;
  const char* operation_;
  std::optional<FaultAction> fault_;
};

class ServedObject : public virtual PortableServer::ServantBase {
 public:
  ServedObject(ServerContext& context, const char* interface_name, ObjectGroup group)
      : context_(context), interface_name_(interface_name), group_(group) {}

  std::uint64_t number() const { return number_; }
  const char* interface_name() const { return interface_name_; }
  ObjectGroup group() const { return group_; }
  std::string label() const { return log_format::object(interface_name_, number_); }
  ServerContext& context() const { return context_; }
  // A new reference to this object.
  CORBA::Object_ptr reference() const { return context_.registry().reference(*this); }

  // Parameters (ICapeUtilityParameter).
  bool has_parameters();
  CapeParameterInfoSeq* parameter_list();
  void set_parameter(const Call& call, const char* name, CORBA::Long value);
  std::int32_t parameter_value(const std::string& name);

 protected:
  // Every operation starts here: logs the request with its arguments, refuses it
  // on a destroyed object, and lets a matching fault act.
  template <class... Args>
  Call begin(const char* operation, const Args&... args);
  // Destroy: deactivates the object; a second Destroy finds it gone. Under
  // corrupt:survive the object stays as it was.
  void retire(const Call& call);
  // Called under the parameter lock after a value passed the range check and
  // before it is stored; throws analysis::ModelError to refuse it.
  virtual void apply_parameter(const std::string& /*name*/, std::int32_t /*value*/) {}

  ParameterSet parameters_;  // filled by the constructor of the most derived class

 private:
  friend class ObjectRegistry;
  Call begin_with(const char* operation, const std::vector<std::string>& args);
  static std::string text(CORBA::Long value) { return log_format::decimal(value); }
  static std::string text(CORBA::Boolean value) { return log_format::decimal(value ? 1 : 0); }
  static std::string text(CORBA::Double value) { return log_format::real(value); }
  static std::string text(const char* value) { return log_format::quoted(value); }
  static std::string text(CapeTriState value) { return log_format::decimal(static_cast<std::int64_t>(value)); }
  std::string text(CORBA::Object_ptr value) const { return context_.registry().describe(value); }

  ServerContext& context_;
  const char* const interface_name_;
  const ObjectGroup group_;
  std::uint64_t number_ = 0;
  std::atomic<bool> destroyed_{false};
  std::mutex parameter_mutex_;
};

// A servant of interface Skeleton: a ServedObject that also answers
// ParameterAvailable, GetParameterList and SetParameter from its ParameterSet.
// SetParameter uses the first value only; the second and third are ignored.
template <class Skeleton>
class Servant : public virtual Skeleton, public ServedObject {
 public:
  Servant(ServerContext& context, const char* interface_name, ObjectGroup group)
      : ServedObject(context, interface_name, group) {}

  CORBA::Boolean ParameterAvailable() override {
    Call call = begin("ParameterAvailable");
    if (auto value = call.boolean_override()) return *value;
    return has_parameters();
  }
  CapeParameterInfoSeq* GetParameterList() override {
    begin("GetParameterList");
    return parameter_list();
  }
  void SetParameter(const char* parameterName, CORBA::Long firstValue, CORBA::Long secondValue,
                    CORBA::Long thirdValue) override {
    Call call = begin("SetParameter", parameterName, firstValue, secondValue, thirdValue);
    set_parameter(call, parameterName, firstValue);
  }
};

// Helpers for results.
LongSeq* to_long_seq(const std::vector<std::int32_t>& values);
char* to_corba_string(const std::string& text);

template <class... Args>
Call ServedObject::begin(const char* operation, const Args&... args) {
  if (!context_.gate().logging()) return begin_with(operation, {});
  return begin_with(operation, {text(args)...});
}

template <class Body>
auto Call::run(Body&& body) const -> decltype(body()) {
  try {
    return body();
  } catch (const analysis::ModelError& e) {
    refuse(e.kind(), e.what());
  } catch (const std::bad_alloc&) {
    throw CORBA::NO_MEMORY(0, CORBA::COMPLETED_NO);
  }
}

}  // namespace gatserver
