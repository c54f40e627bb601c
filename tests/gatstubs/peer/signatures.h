// The GAT contract's operations as the test peer decodes them: per interface its IDL
// bases and, per operation, the types of the in arguments, the result and the out
// parameters, in declaration order.
//
// CapeTriState is declared here as the unsigned long it is on the wire, so the peer
// can send any value, 3 included, with honest bytes.
#pragma once

#include <string>
#include <vector>

namespace peer {
enum class Wire { Void, Long, TriState, Double, Boolean, String, Reference, LongSeq, ReportLine, ParameterInfoSeq };

struct Operation {
  std::string name;
  std::vector<Wire> in;
  Wire result = Wire::Void;
  std::vector<Wire> out;
};

struct Interface {
  std::string name;
  std::vector<std::string> bases;
  std::vector<Operation> operations;
};

// The interface named `name`; throws std::out_of_range for an unknown one.
const Interface& interface_named(const std::string& name);
// The operation of `interface` or of one of its ancestors; null when none has it.
const Operation* find_operation(const Interface& interface, const std::string& operation);
// True when `interface` is `repository_id`, derives from it, or it is CORBA::Object's id.
bool is_a(const Interface& interface, const std::string& repository_id);
std::string repository_id(const std::string& interface_name);
}  // namespace peer
