#include "support/parameter_set.h"

#include <algorithm>
#include <stdexcept>

#include "analysis/graph/model_error.h"

namespace gatserver {

ParameterSet& ParameterSet::add(const std::string& name, const std::string& description, std::int32_t default_value,
                                std::int32_t minimum, std::int32_t maximum) {
  parameters_.push_back(Parameter{name, description, default_value, default_value, minimum, maximum});
  return *this;
}

const Parameter* ParameterSet::find(const std::string& name) const {
  for (const Parameter& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

std::int32_t ParameterSet::value(const std::string& name) const {
  const Parameter* p = find(name);
  if (p == nullptr) throw std::logic_error("no parameter " + name);
  return p->value;
}

void ParameterSet::set(const std::string& name, std::int32_t value) {
  auto p = std::find_if(parameters_.begin(), parameters_.end(), [&](const Parameter& q) { return q.name == name; });
  if (p == parameters_.end()) {
    std::string known;
    for (const Parameter& q : parameters_) known += (known.empty() ? "" : ", ") + q.name;
    throw analysis::ModelError(analysis::ErrorKind::bad_parameter,
                          "no parameter named \"" + name + "\"" +
                              (known.empty() ? std::string(": this object has no parameters") : "; known: " + known));
  }
  if (value < p->minimum || value > p->maximum) {
    throw analysis::ModelError(analysis::ErrorKind::bad_parameter, "value " + std::to_string(value) + " of parameter " + name +
                                                             " is outside " + std::to_string(p->minimum) + ".." +
                                                             std::to_string(p->maximum));
  }
  p->value = value;
}

}  // namespace gatserver
