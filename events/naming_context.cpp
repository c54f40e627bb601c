#include "events/naming_context.h"

#include "events/cos_exceptions.h"

namespace events {
// Registered with the naming proxy (see event_channel.cpp).
const CORBA_Exception::Description AlreadyBound::_description{
    "AlreadyBound", "IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0", &AlreadyBound::_factory,
    &CORBA_UserException::_description};

namespace {
constexpr const char* not_found_id = "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0";

void write_name(ORBostream& out, const Name& name) {
  out << static_cast<CORBA_ULong>(name.size());
  for (const orb::NameComponent& component : name) {
    out << component.id << component.kind;
  }
}

Name read_name(ORBistream& in) {
  CORBA_ULong count = 0;
  in >> count;
  if (!in.check_length(count, 8)) {
    throw CORBA_MARSHAL("CosNaming name of " + std::to_string(count) + " components does not fit in the reply");
  }
  Name name(count);
  for (orb::NameComponent& component : name) {
    component.id = in.read_string();
    component.kind = in.read_string();
  }
  return name;
}

// A BindingList: each binding is a name and a BindingType (an enum: ulong 0 or 1).
void read_bindings(ORBistream& in, std::vector<Binding>& into) {
  CORBA_ULong count = 0;
  in >> count;
  if (!in.check_length(count, 8)) {
    throw CORBA_MARSHAL("CosNaming binding list of " + std::to_string(count) + " entries does not fit in the reply");
  }
  for (CORBA_ULong i = 0; i < count; ++i) {
    Binding binding;
    binding.name = read_name(in);
    CORBA_ULong type = 0;
    in >> type;
    if (type > 1) {
      throw CORBA_MARSHAL("CosNaming binding type " + std::to_string(type) + " is neither nobject nor ncontext");
    }
    binding.is_context = type == 1;
    into.push_back(std::move(binding));
  }
}

// CosNaming::BindingIterator: next_n and destroy.
class BindingIterator : public RemoteObject {
 public:
  explicit BindingIterator(CORBA_Object* reference) : RemoteObject(reference, "BindingIterator") {}
  // Appends up to `batch` bindings; false when there were none left.
  bool next_n(CORBA_ULong batch, std::vector<Binding>& into) const {
    return call(
        "next_n", [batch](ORBostream& out) { out << batch; },
        [&into](ORBistream& in) {
          CORBA_Boolean more = 0;
          in >> more;
          read_bindings(in, into);
          return more != 0;
        });
  }
  void destroy() const { call("destroy"); }
};
}  // namespace

void NamingContext::bind(const Name& name, const CORBA_Object& object) const {
  call(
      "bind",
      [&](ORBostream& out) {
        write_name(out, name);
        out << &object;
      },
      no_result);
}

bool NamingContext::unbind(const Name& name) const {
  try {
    call("unbind", [&](ORBostream& out) { write_name(out, name); }, no_result);
    return true;
  } catch (const CORBA_UserException& e) {
    if (std::string(e._repository_id()) == not_found_id) return false;
    throw;
  }
}

CORBA_Object* NamingContext::resolve(const Name& name) const { return orb::resolve_name(object(), name); }

std::vector<Binding> NamingContext::list(CORBA_ULong batch) const {
  std::vector<Binding> bindings;
  CORBA_Object_var rest = call(
      "list", [batch](ORBostream& out) { out << batch; },
      [&bindings](ORBistream& in) {
        read_bindings(in, bindings);
        return CORBA_Object::_read(in, nullptr);
      });
  if (!CORBA::is_nil(rest)) {
    const BindingIterator iterator(rest._retn());
    while (iterator.next_n(batch, bindings)) {
    }
    iterator.destroy();
  }
  return bindings;
}

std::string NamingContext::endpoint() const { return orb::naming_endpoint(object()); }
}  // namespace events
