// The operations of the GAT contract by interface, with the kind of result each
// returns, and the interfaces' inheritance. Fault rules are checked against it, so
// a misspelt operation or an action that cannot fit its result is refused at
// start-up instead of never firing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gatserver {

enum class ResultKind {
  none,            // void, or results in out parameters only
  boolean,
  long_integer,
  real,
  text,
  tristate,
  long_sequence,
  object,          // an object reference
  report_line,     // CapeReportLine (its state is a CapeTriState)
  parameter_list,  // CapeParameterInfoSeq
};

const char* describe(ResultKind kind);

struct OperationEntry {
  const char* interface_name;  // the interface that declares it
  const char* operation;
  ResultKind result;
};

class OperationCatalogue {
 public:
  static const OperationCatalogue& contract();

  bool has_interface(const std::string& interface_name) const;
  // True when `interface_name` is `base` or inherits from it, directly or not.
  bool derives_from(const std::string& interface_name, const std::string& base) const;
  // The declarations of an operation name (several interfaces may declare one).
  std::vector<OperationEntry> declarations(const std::string& operation) const;
  // The declaration `interface_name` offers for `operation`, itself or by inheritance.
  std::optional<OperationEntry> offered(const std::string& interface_name, const std::string& operation) const;
  const std::vector<OperationEntry>& entries() const { return entries_; }

 private:
  struct InterfaceEntry {
    const char* name;
    std::vector<const char*> bases;
  };
  OperationCatalogue();
  const InterfaceEntry* find(const std::string& interface_name) const;

  std::vector<InterfaceEntry> interfaces_;
  std::vector<OperationEntry> entries_;
};

}  // namespace gatserver
