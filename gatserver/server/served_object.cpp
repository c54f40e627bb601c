#include "server/served_object.h"

#include "server/system_exception.h"

namespace gatserver {

std::optional<bool> Call::boolean_override() const {
  if (!is(FaultKind::return_value)) return std::nullopt;
  return returned_boolean(fault_->value);
}

std::optional<CORBA::Long> Call::long_override() const {
  if (!is(FaultKind::return_value)) return std::nullopt;
  return returned_long(fault_->value);
}

std::optional<double> Call::real_override() const {
  if (!is(FaultKind::return_value)) return std::nullopt;
  return returned_real(fault_->value);
}

std::optional<std::string> Call::text_override() const {
  if (!is(FaultKind::return_value)) return std::nullopt;
  return fault_->value;
}

std::optional<std::vector<std::int32_t>> Call::longs_override() const {
  if (!is(FaultKind::return_value)) return std::nullopt;
  return returned_longs(fault_->value);
}

std::optional<CapeTriState> Call::tristate_override() const {
  // Values up to 3 go out as they are: 3 is what peers must refuse.
  if (is(FaultKind::tristate3)) return static_cast<CapeTriState>(3);
  if (is(FaultKind::return_value)) return static_cast<CapeTriState>(returned_long(fault_->value));
  return std::nullopt;
}

void Call::refuse(analysis::ErrorKind kind, const std::string& description) const {
  if (is(FaultKind::system_refusal)) raise_system(fault_->system);
  if (is(FaultKind::cape_refusal)) {
    CapeFault fault{fault_->cape.exception, -1, 1, target_.interface_name(), operation_, description, ""};
    raise_cape(fault);
  }
  raise_cape(kind, target_.interface_name(), operation_, description);
}

Call ServedObject::begin_with(const char* operation, const std::vector<std::string>& args) {
  RequestGate& gate = context_.gate();
  if (gate.logging()) gate.record(log_format::request_line(label(), operation, args));
  if (destroyed_) throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
  return Call(*this, operation, gate.apply_fault(interface_name_, operation));
}

void ServedObject::retire(const Call& call) {
  if (call.corrupts(Corruption::survive)) return;
  if (destroyed_.exchange(true)) throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
  context_.registry().deactivate(*this);
}

bool ServedObject::has_parameters() {
  std::lock_guard<std::mutex> lock(parameter_mutex_);
  return !parameters_.empty();
}

CapeParameterInfoSeq* ServedObject::parameter_list() {
  std::lock_guard<std::mutex> lock(parameter_mutex_);
  const std::vector<Parameter>& all = parameters_.all();
  CapeParameterInfoSeq_var list = new CapeParameterInfoSeq;
  list->length(static_cast<CORBA::ULong>(all.size()));
  for (CORBA::ULong i = 0; i < all.size(); ++i) {
    const Parameter& p = all[i];
    CapeParameterInfo& info = list[i];
    info.name = p.name.c_str();
    info.description = p.description.c_str();
    info.value1 = p.value;
    info.value2 = p.default_value;
    info.value3 = p.minimum;
    info.value4 = p.maximum;
    info.value5 = 0;
    info.value6 = 0;
  }
  return list._retn();
}

void ServedObject::set_parameter(const Call& call, const char* name, CORBA::Long value) {
  call.run([&] {
    std::lock_guard<std::mutex> lock(parameter_mutex_);
    ParameterSet trial = parameters_;
    trial.set(name, value);  // refuses unknown names and values out of range
    if (call.corrupts(Corruption::ignore_parameter)) return;
    apply_parameter(name, value);
    parameters_ = std::move(trial);
  });
}

std::int32_t ServedObject::parameter_value(const std::string& name) {
  std::lock_guard<std::mutex> lock(parameter_mutex_);
  return parameters_.value(name);
}

LongSeq* to_long_seq(const std::vector<std::int32_t>& values) {
  LongSeq_var seq = new LongSeq;
  seq->length(static_cast<CORBA::ULong>(values.size()));
  for (CORBA::ULong i = 0; i < values.size(); ++i) seq[i] = values[i];
  return seq._retn();
}

char* to_corba_string(const std::string& text) { return CORBA::string_dup(text.c_str()); }

}  // namespace gatserver
