// A failure the clients raise themselves: it carries only the message that the
// failure handler writes to standard error ("Trader File Error",
// "CreateFlowsheet() - ObjRef=NIL", ...).
#pragma once

#include <stdexcept>
#include <string>

class ClientFailure : public std::runtime_error {
 public:
  explicit ClientFailure(const std::string& message) : std::runtime_error(message) {}
};
