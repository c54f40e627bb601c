#include "server/naming.h"

#include <iostream>
#include <stdexcept>
#include <thread>

namespace gatserver {
namespace {

constexpr CORBA::ULong call_timeout_ms = 2000;

CosNaming::Name name_of(const std::string& text) {
  CosNaming::Name name;
  name.length(1);
  name[0].id = text.c_str();
  name[0].kind = "";
  return name;
}

std::string describe(const CORBA::Exception& e) {
  std::string text = e._name();
  if (const auto* system = CORBA::SystemException::_downcast(&e)) {
    if (const char* minor = system->NP_minorString()) text += std::string(" (") + minor + ")";
  }
  return text;
}

}  // namespace

NamingEntry::NamingEntry(CosNaming::NamingContext_ptr context, std::string name)
    : context_(CosNaming::NamingContext::_duplicate(context)), name_(std::move(name)) {}

std::optional<NamingEntry> NamingEntry::bind(CORBA::ORB_ptr orb, const std::string& name, CORBA::Object_ptr object,
                                             std::chrono::milliseconds patience) {
  CORBA::Object_var initial;
  try {
    initial = orb->resolve_initial_references("NameService");
  } catch (const CORBA::ORB::InvalidName&) {
    return std::nullopt;  // no naming service configured
  } catch (const CORBA::NO_RESOURCES&) {
    return std::nullopt;  // omniORB's way of saying the same
  }
  omniORB::setClientCallTimeout(initial, call_timeout_ms);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::string last_failure;
  for (;;) {
    try {
      CosNaming::NamingContext_var context = CosNaming::NamingContext::_narrow(initial);
      if (CORBA::is_nil(context)) throw std::runtime_error("the NameService reference is not a naming context");
      omniORB::setClientCallTimeout(context, call_timeout_ms);
      context->rebind(name_of(name), object);
      return NamingEntry(context, name);
    } catch (const CORBA::TRANSIENT& e) {
      last_failure = describe(e);  // not listening yet
    } catch (const CORBA::COMM_FAILURE& e) {
      last_failure = describe(e);
    } catch (const CORBA::Exception& e) {
      throw std::runtime_error("naming service refused the binding of " + name + ": " + describe(e));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error("naming service did not answer within " + std::to_string(patience.count()) +
                               " ms to bind " + name + ": " + last_failure);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void NamingEntry::unbind() noexcept {
  try {
    context_->unbind(name_of(name_));
  } catch (const CORBA::Exception& e) {
    std::cerr << "gatserver: could not unbind " << name_ << " from the naming service: " << describe(e) << std::endl;
  }
}

}  // namespace gatserver
