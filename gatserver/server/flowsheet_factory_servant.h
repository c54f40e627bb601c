// The flowsheet factory ("Flowsheet Service"). CreateFlowsheet kind 0 makes a
// process graph, kind 1 a partition graph, kind 2 an open partition graph, each
// empty and named as asked. The factory has no parameters.
#pragma once

#include <string>

#include "server/served_object.h"

namespace gatserver {

inline constexpr const char* flowsheet_factory_name = "Flowsheet Service";

class FlowsheetFactoryServant : public Servant<POA_ICapeNumericFlowsheetFactory> {
 public:
  FlowsheetFactoryServant(ServerContext& context, std::string name);

  char* GetName() override;
  CORBA::Boolean Destroy() override;
  ICapeNumericFlowsheet_ptr CreateFlowsheet(CapeTriState flowsheetKind, const char* flowsheetName) override;

 private:
  const std::string name_;
};

}  // namespace gatserver
