// Resolving names through a CosNaming NamingContext.
#include "orb/objects/naming.h"

#include <memory>

#include "orb/objects/binding.h"
#include "orb/objects/marshal_buffers.h"
#include "orb/wire/exceptions.h"

namespace orb {
namespace {
constexpr int default_naming_port = 2809;

// CosNaming::NamingContext's exceptions, so that a reply carrying one is raised as
// itself: NotFound means "not bound" to the callers here, the others are errors.
void skip_name(ORBistream& in) {
  CORBA_ULong count = 0;
  in >> count;
  if (!in.check_length(count, 8)) {
    throw CORBA_MARSHAL("CosNaming name of " + std::to_string(count) + " components does not fit in the reply");
  }
  for (CORBA_ULong i = 0; i < count; ++i) {
    in.read_string();
    in.read_string();
  }
}

template <class Derived>
class NamingException : public CORBA_UserException {
 public:
  const Description* _exception_description() const override { return &Derived::_description; }
  void _print(ORBostream& out) const override { out << Derived::_description.name(); }
  [[noreturn]] void _raise() const override { throw static_cast<const Derived&>(*this); }
  CORBA_Exception* _clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
  static CORBA_Exception* _factory() { return new Derived(); }
};

class NotFound final : public NamingException<NotFound> {
 public:
  void _unmarshal(ORBistream& in) override {
    in >> why;  // NotFoundReason: missing_node, not_context, not_object
    skip_name(in);
  }
  CORBA_ULong why = 0;
  static const Description _description;
};
const CORBA_Exception::Description NotFound::_description{"NotFound", "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0",
                                                          &NotFound::_factory, &CORBA_UserException::_description};

class CannotProceed final : public NamingException<CannotProceed> {
 public:
  void _unmarshal(ORBistream& in) override {
    CORBA_Object_var context = CORBA_Object::_read(in, nullptr);
    skip_name(in);
  }
  static const Description _description;
};
const CORBA_Exception::Description CannotProceed::_description{
    "CannotProceed", "IDL:omg.org/CosNaming/NamingContext/CannotProceed:1.0", &CannotProceed::_factory,
    &CORBA_UserException::_description};

class InvalidName final : public NamingException<InvalidName> {
 public:
  void _unmarshal(ORBistream&) override {}
  static const Description _description;
};
const CORBA_Exception::Description InvalidName::_description{
    "InvalidName", "IDL:omg.org/CosNaming/NamingContext/InvalidName:1.0", &InvalidName::_factory,
    &CORBA_UserException::_description};

std::string stringified(const std::vector<NameComponent>& name) {
  std::string text;
  for (const NameComponent& c : name) {
    if (!text.empty()) {
      text += '/';
    }
    text += c.id;
    if (!c.kind.empty()) {
      text += '.' + c.kind;
    }
  }
  return text;
}

}  // namespace

std::string naming_address(const std::string& host) {
  const std::string port = ":" + std::to_string(default_naming_port);
  if (!host.empty() && host.front() == '[') {
    return host.find("]:") != std::string::npos ? host : host + port;
  }
  const std::size_t colon = host.find(':');
  if (colon == std::string::npos) {
    return host + port;
  }
  return colon == host.rfind(':') ? host : "[" + host + "]" + port;
}

std::string naming_endpoint(const CORBA_Object& obj) {
  const std::shared_ptr<const Ior> ior = obj._binding()->current_target();
  const IiopProfile* profile = ior->first_iiop();
  return profile == nullptr ? std::string("(no IIOP profile)") : profile->endpoint();
}

std::vector<NameComponent> parse_stringified_name(std::string_view text) {
  if (text.empty()) {
    throw CORBA_BAD_PARAM("stringified name: empty");
  }
  std::vector<NameComponent> name(1);
  std::string* field = &name.back().id;
  bool kind_started = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) {
        throw CORBA_BAD_PARAM("stringified name \"" + std::string(text) + "\": ends with an escape");
      }
      *field += text[++i];
    } else if (c == '/') {
      if (name.back().id.empty() && name.back().kind.empty() && !kind_started) {
        throw CORBA_BAD_PARAM("stringified name \"" + std::string(text) + "\": empty component");
      }
      name.emplace_back();
      field = &name.back().id;
      kind_started = false;
    } else if (c == '.') {
      if (kind_started) {
        throw CORBA_BAD_PARAM("stringified name \"" + std::string(text) + "\": more than one '.' in a component");
      }
      kind_started = true;
      field = &name.back().kind;
    } else {
      *field += c;
    }
  }
  if (name.back().id.empty() && name.back().kind.empty() && !kind_started) {
    throw CORBA_BAD_PARAM("stringified name \"" + std::string(text) + "\": empty component");
  }
  return name;
}

CORBA_Object* resolve_name(const CORBA_Object& context, const std::vector<NameComponent>& name) {
  CORBA_MarshalOutBuffer_var request = context._create_request("resolve", 1, CORBA::hash("resolve"));
  *request << static_cast<CORBA_ULong>(name.size());
  for (const NameComponent& c : name) {
    *request << c.id.c_str() << c.kind.c_str();
  }
  try {
    CORBA_MarshalInBuffer_var reply = context._invoke(request);
    CORBA_Object_var resolved = CORBA_Object::_read(*reply, nullptr);
    reply->read_to_end();
    return resolved._retn();
  } catch (const NotFound&) {
    return nullptr;
  } catch (const CannotProceed&) {
    throw CORBA_BAD_PARAM("naming service at " + naming_endpoint(context) + " cannot proceed resolving \"" +
                          stringified(name) + "\"");
  } catch (const InvalidName&) {
    throw CORBA_BAD_PARAM("naming service at " + naming_endpoint(context) + " calls \"" + stringified(name) +
                          "\" an invalid name");
  }
}

}  // namespace orb

