// The parameters an object exposes through ICapeUtilityParameter: named whole
// numbers with a default and a range. In a CapeParameterInfo, value1 is the
// current value, value2 the default, value3 the least and value4 the greatest
// allowed value; value5 and value6 are 0. Not thread-safe: the owner serialises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gatserver {

struct Parameter {
  std::string name;
  std::string description;
  std::int32_t value;
  std::int32_t default_value;
  std::int32_t minimum;
  std::int32_t maximum;
};

class ParameterSet {
 public:
  // Adds a parameter at its default value.
  ParameterSet& add(const std::string& name, const std::string& description, std::int32_t default_value,
                    std::int32_t minimum, std::int32_t maximum);

  bool empty() const { return parameters_.empty(); }
  const std::vector<Parameter>& all() const { return parameters_; }
  std::int32_t value(const std::string& name) const;
  // analysis::ModelError (bad_parameter) for an unknown name or a value out of range.
  void set(const std::string& name, std::int32_t value);

 private:
  const Parameter* find(const std::string& name) const;
  std::vector<Parameter> parameters_;
};

}  // namespace gatserver
