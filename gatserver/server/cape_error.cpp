#include "server/cape_error.h"

#include "gat.hh"

namespace gatserver {
namespace {

template <class Exception>
[[noreturn]] void raise(CORBA::Long minus, CORBA::ULong completed, const std::string& interface_name,
                        const std::string& method, const std::string& description, const std::string& help_file) {
  // A completed value of 3 is sent as it is, for peers that must refuse it.
  throw Exception(minus, static_cast<CapeTriState>(completed), interface_name.c_str(), method.c_str(),
                  description.c_str(), help_file.c_str());
}

template <class Exception>
[[noreturn]] void raise_fault(const CapeFault& f) {
  raise<Exception>(f.minus, f.completed, f.interface_name, f.method_name, f.description, f.help_file);
}

constexpr CORBA::ULong not_completed = 1;

}  // namespace

void raise_cape(analysis::ErrorKind kind, const std::string& interface_name, const std::string& method,
                const std::string& description) {
  switch (kind) {
    case analysis::ErrorKind::bad_parameter:
      raise<CapeBAD_PARAM>(-3, not_completed, interface_name, method, description, "");
    case analysis::ErrorKind::bad_order:
      raise<CapeBAD_INV_ORDER>(-2, not_completed, interface_name, method, description, "");
    case analysis::ErrorKind::limit:
      raise<CapeIMP_LIMIT>(-4, not_completed, interface_name, method, description, "");
    case analysis::ErrorKind::not_implemented:
      raise<CapeNO_IMPLEMENT>(-5, not_completed, interface_name, method, description, "");
    case analysis::ErrorKind::no_convergence:
      raise<CapeNO_CONVERGE>(-6, not_completed, interface_name, method, description, "");
    case analysis::ErrorKind::unknown:
      break;
  }
  raise<CapeUNKNOWN>(-1, not_completed, interface_name, method, description, "");
}

void raise_cape(const CapeFault& f) {
  if (f.exception == "CapeBAD_INV_ORDER") raise_fault<CapeBAD_INV_ORDER>(f);
  if (f.exception == "CapeBAD_PARAM") raise_fault<CapeBAD_PARAM>(f);
  if (f.exception == "CapeIMP_LIMIT") raise_fault<CapeIMP_LIMIT>(f);
  if (f.exception == "CapeNO_IMPLEMENT") raise_fault<CapeNO_IMPLEMENT>(f);
  if (f.exception == "CapeNO_CONVERGE") raise_fault<CapeNO_CONVERGE>(f);
  raise_fault<CapeUNKNOWN>(f);
}

}  // namespace gatserver
