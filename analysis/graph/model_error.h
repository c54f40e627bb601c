// Errors of the flowsheet model and the analyses. The kind says which CAPE
// exception a component raises for it; the message names the offending value.
#pragma once

#include <stdexcept>
#include <string>

namespace analysis {

enum class ErrorKind {
  bad_parameter,     // a value the operation cannot accept
  bad_order,         // asked before the operation that provides it
  limit,             // more than the component can hold
  not_implemented,
  no_convergence,
  unknown,
};

class ModelError : public std::runtime_error {
 public:
  ModelError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

}  // namespace analysis
