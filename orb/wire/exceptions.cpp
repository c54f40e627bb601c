// Exception descriptions, their registry, and the system exception branch.
#include "orb/wire/exceptions.h"

#include <ostream>
#include <string_view>
#include <unordered_map>

#include "orb/wire/cdr.h"
#include "orb/wire/registry.h"
#include "safetext/safe_text.h"

namespace {
using DescriptionRegistry = orb::RepositoryRegistry<CORBA_Exception::Description>;
}  // namespace

const char* to_string(CORBA_CompletionStatus status) {
  switch (status) {
    case CORBA_COMPLETED_YES:
      return "YES";
    case CORBA_COMPLETED_NO:
      return "NO";
    case CORBA_COMPLETED_MAYBE:
      return "MAYBE";
  }
  return "INVALID";
}

CORBA_Exception::Description::Description(const char* name, const char* repository_id, Factory factory,
                                          const Description* parent)
    : name_(name), repository_id_(repository_id), factory_(factory), parent_(parent) {
  // Only descriptions that can make an instance are of use to a reply decoder.
  if (factory_ == nullptr) {
    return;
  }
  DescriptionRegistry::add(repository_id_, this);
}

CORBA_Exception::Description::~Description() {
  if (factory_ == nullptr) {
    return;
  }
  DescriptionRegistry::remove(repository_id_, this);
}

bool CORBA_Exception::Description::can_cast(const Description* target) const {
  if (target == nullptr) {
    return false;
  }
  for (const Description* d = this; d != nullptr; d = d->parent_) {
    if (d == target) {
      return true;
    }
  }
  return false;
}

const CORBA_Exception::Description* CORBA_Exception::Description::find(const char* repository_id) {
  return DescriptionRegistry::find(repository_id);
}

const CORBA_Exception::Description CORBA_Exception::_description{"Exception", "IDL:omg.org/CORBA/Exception:1.0",
                                                                  nullptr, nullptr};
const CORBA_Exception::Description CORBA_UserException::_description{
    "UserException", "IDL:omg.org/CORBA/UserException:1.0", nullptr, &CORBA_Exception::_description};
const CORBA_Exception::Description CORBA_SystemException::_description{
    "SystemException", "IDL:omg.org/CORBA/SystemException:1.0", nullptr, &CORBA_Exception::_description};

// An exception without members has nothing to transfer.
void CORBA_Exception::_marshal(ORBostream&) const {}
void CORBA_Exception::_unmarshal(ORBistream&) {}

std::ostream& operator<<(std::ostream& out, const CORBA_Exception& e) {
  ORBostream text(out);
  e._print(text);
  return out;
}

CORBA_UserException* CORBA_UserException::_narrow(CORBA_Exception* e) {
  return e != nullptr && e->_exception_description()->can_cast(&_description) ? static_cast<CORBA_UserException*>(e)
                                                                                : nullptr;
}

CORBA_SystemException* CORBA_SystemException::_narrow(CORBA_Exception* e) {
  return e != nullptr && e->_exception_description()->can_cast(&_description)
             ? static_cast<CORBA_SystemException*>(e)
             : nullptr;
}

void CORBA_SystemException::_marshal(ORBostream& out) const {
  out << minor_ << static_cast<CORBA_ULong>(completed_);
}

void CORBA_SystemException::_unmarshal(ORBistream& in) {
  const orb::SystemExceptionBody body = orb::read_system_exception_body(in, _name());
  minor_ = body.minor;
  completed_ = body.completed;
}

namespace orb {
SystemExceptionBody read_system_exception_body(ORBistream& in, std::string_view name) {
  const std::size_t offset = in.position();
  CORBA_ULong minor = 0;
  CORBA_ULong completed = 0;
  in >> minor >> completed;
  if (completed > CORBA_COMPLETED_MAYBE) {
    throw CORBA_MARSHAL("system exception " + std::string(name) + ": completion status " +
                            std::to_string(completed) + " at offset " + std::to_string(offset + 4) +
                            " is not YES, NO or MAYBE",
                        CORBA_COMPLETED_MAYBE);
  }
  return SystemExceptionBody{minor, static_cast<CORBA_CompletionStatus>(completed)};
}
}  // namespace orb

void CORBA_SystemException::add_context(const std::string& context) {
  detail_ += (detail_.empty() ? "(" : " (") + context + ")";
}

namespace {
// A detail holds the ORB's own words around outside texts that are cut where they are
// quoted; this bounds the whole.
constexpr std::size_t printed_detail_limit = 4 * safetext::field_limit;
}  // namespace

void CORBA_SystemException::_print(ORBostream& out) const {
  std::string line = "CORBA_" + std::string(_name()) + " (minor " + std::to_string(minor_) + ", completed " +
                     to_string(completed_) + ")";
  // The detail quotes what peers sent; it still prints as one bounded line.
  if (!detail_.empty()) {
    line += ": " + safetext::line(detail_, printed_detail_limit);
  }
  out << line;
}

namespace {
// Throws the exception; a function pointer cannot say that it never returns.
using Raiser = void (*)(CORBA_ULong, CORBA_CompletionStatus, std::string);

template <class E>
[[noreturn]] void raise_as(CORBA_ULong minor, CORBA_CompletionStatus completed, std::string detail) {
  E e(minor, completed, std::move(detail));
  e.raised_by_peer(true);
  throw e;
}

struct StandardEntry {
  Raiser raise;
  // Naming the description instantiates it, so every standard class registers itself
  // and Description::find knows the standard ids. Only its address is taken here: the
  // table may be built before the description itself is constructed.
  const CORBA_Exception::Description* description;
};

const std::unordered_map<std::string_view, StandardEntry>& standard_exceptions() {
  static const std::unordered_map<std::string_view, StandardEntry> table{
#define ORB_STANDARD_ENTRY(NAME) \
  {orb::detail::NAME##_tag::repository_id, {&raise_as<CORBA_##NAME>, &CORBA_##NAME::_description}},
      ORB_STANDARD_SYSTEM_EXCEPTIONS(ORB_STANDARD_ENTRY)
#undef ORB_STANDARD_ENTRY
  };
  return table;
}
}  // namespace

void CORBA_SystemException::_raise_by_id(const std::string& repository_id, CORBA_ULong minor,
                                         CORBA_CompletionStatus completed, std::string detail) {
  const auto& table = standard_exceptions();
  auto it = table.find(repository_id);
  if (it != table.end()) {
    it->second.raise(minor, completed, std::move(detail));
  }
  // Only an unknown id gets here.
  std::string unknown = "unknown system exception " + safetext::bounded(repository_id);
  if (!detail.empty()) {
    unknown += ": " + detail;
  }
  CORBA_UNKNOWN e(minor, completed, std::move(unknown));
  e.raised_by_peer(true);
  throw e;
}
