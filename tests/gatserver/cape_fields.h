// The members of whichever CAPE exception a call raised, for table-driven checks.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gat.hh"

namespace gat_test {

struct CapeFields {
  std::string exception;  // e.g. "CapeBAD_PARAM"
  CORBA::Long minus = 0;
  CORBA::ULong completed = 0;
  std::string interface_name, method_name, description, help_file;
};

template <class E>
std::optional<CapeFields> fields_as(const CORBA::UserException& raised) {
  const E* e = E::_downcast(&raised);
  if (e == nullptr) return std::nullopt;
  return CapeFields{raised._name(),        e->minus,          static_cast<CORBA::ULong>(e->completed),
                    e->interfaceName.in(), e->methodName.in(), e->description.in(), e->helpFile.in()};
}

// Runs `call`; the CAPE exception it raised, or nothing when it returned.
inline std::optional<CapeFields> cape_raised_by(const std::function<void()>& call) {
  try {
    call();
  } catch (const CORBA::UserException& raised) {
    for (auto fields : {fields_as<CapeBAD_INV_ORDER>, fields_as<CapeBAD_PARAM>, fields_as<CapeIMP_LIMIT>,
                        fields_as<CapeNO_IMPLEMENT>, fields_as<CapeNO_CONVERGE>, fields_as<CapeUNKNOWN>}) {
      if (auto f = fields(raised)) return f;
    }
    throw;
  }
  return std::nullopt;
}

}  // namespace gat_test
