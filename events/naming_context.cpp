#include "events/naming_context.h"

#include "events/cos_exceptions.h"

namespace events {
// Registered with the naming proxy (see event_channel.cpp).
const CORBA_Exception::Description AlreadyBound::_description{
    "AlreadyBound", "IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0", &AlreadyBound::_factory,
    &CORBA_UserException::_description};

namespace {
constexpr const char* not_found_id = "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0";
// A binding's name in a listing is one component; more than this is not a listing.
constexpr CORBA_ULong max_name_components = 64;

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
  if (count > max_name_components) {
    throw CORBA_MARSHAL("CosNaming name of " + std::to_string(count) + " components, more than the " +
                        std::to_string(max_name_components) + " one binding may have");
  }
  Name name(count);
  for (orb::NameComponent& component : name) {
    component.id = in.read_string();
    component.kind = in.read_string();
  }
  return name;
}

// A BindingList of at most `asked` bindings: each a name and a BindingType (an enum:
// ulong 0 or 1).
void read_bindings(ORBistream& in, CORBA_ULong asked, std::vector<Binding>& into) {
  CORBA_ULong count = 0;
  in >> count;
  if (!in.check_length(count, 8)) {
    throw CORBA_MARSHAL("CosNaming binding list of " + std::to_string(count) + " entries does not fit in the reply");
  }
  if (count > asked) {
    throw CORBA_MARSHAL("CosNaming binding list of " + std::to_string(count) + " entries, more than the " +
                        std::to_string(asked) + " asked for");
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
        [batch, &into](ORBistream& in) {
          CORBA_Boolean more = 0;
          in >> more;
          read_bindings(in, batch, into);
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

CORBA_Object* NamingContext::resolve(const Name& name) const {
  const CallBound bound;
  return orb::resolve_name(object(), name);
}

Listing NamingContext::list(const ListLimits& limits) const {
  Listing listing;
  std::vector<Binding>& bindings = listing.bindings;
  const CORBA_ULong batch = limits.batch;
  CORBA_Object_var rest = call(
      "list", [batch](ORBostream& out) { out << batch; },
      [batch, &bindings](ORBistream& in) {
        read_bindings(in, batch, bindings);
        return CORBA_Object::_read(in, nullptr);
      });
  if (CORBA::is_nil(rest)) return listing;
  const BindingIterator iterator(rest._retn());
  std::size_t calls = 0;
  bool more = true;
  while (more && bindings.size() < limits.max_bindings && calls < limits.max_iterator_calls) {
    ++calls;
    more = iterator.next_n(batch, bindings);
  }
  if (more) {
    listing.cut_short = bindings.size() >= limits.max_bindings
                            ? "stopped after " + std::to_string(bindings.size()) + " bindings, the most one listing reads"
                            : "stopped after " + std::to_string(calls) + " calls of the binding iterator, the most one listing makes";
  }
  try {
    iterator.destroy();
  } catch (const CORBA_Exception&) {
    // What was listed stands; the service drops an iterator it was not told to.
  }
  return listing;
}

std::string NamingContext::endpoint() const { return orb::naming_endpoint(object()); }
}  // namespace events
