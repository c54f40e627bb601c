// The component's entry in a naming service, so clients can reach it by
// corbaname:. Used only when the ORB was given a NameService initial reference
// (-ORBInitRef NameService=...). The naming service may still be starting, so
// binding retries for a while; every call to it is bounded in time.
#pragma once

#include <omniORB4/CORBA.h>
#include <omniORB4/Naming.hh>

#include <chrono>
#include <optional>
#include <string>

namespace gatserver {

class NamingEntry {
 public:
  // Binds (or rebinds) `object` as `name`; nothing when the ORB knows no naming
  // service. Throws std::runtime_error when the naming service does not accept
  // the binding within `patience`.
  static std::optional<NamingEntry> bind(CORBA::ORB_ptr orb, const std::string& name, CORBA::Object_ptr object,
                                         std::chrono::milliseconds patience);
  // Removes the entry; failures are reported on standard error and otherwise ignored.
  void unbind() noexcept;

 private:
  NamingEntry(CosNaming::NamingContext_ptr context, std::string name);
  CosNaming::NamingContext_var context_;
  std::string name_;
};

}  // namespace gatserver
