// A client proxy of CosNaming::NamingContext for what the channel directory needs:
// bind, unbind, resolve and the listing of one context (through its BindingIterator).
#pragma once

#include <string>
#include <vector>

#include "events/remote_object.h"
#include "orb/objects/naming.h"

namespace events {
using Name = std::vector<orb::NameComponent>;

struct Binding {
  Name name;
  bool is_context = false;  // CosNaming::ncontext; otherwise nobject
};

// How far one listing follows the naming service: a service that always says there is
// more (or sends bindings without end) is stopped here instead of growing memory and
// requests without bound.
struct ListLimits {
  CORBA_ULong batch = 100;         // bindings asked for per call
  std::size_t max_bindings = 10000;
  std::size_t max_iterator_calls = 200;  // next_n calls after the first list
};

struct Listing {
  std::vector<Binding> bindings;
  // Why the listing stopped before the service said it was done ("" when it was).
  std::string cut_short;
};

class NamingContext : public RemoteObject {
 public:
  explicit NamingContext(CORBA_Object* reference) : RemoteObject(reference, "NamingContext") {}

  // AlreadyBound when the name is taken.
  void bind(const Name& name, const CORBA_Object& object) const;
  // False when the name was not bound.
  bool unbind(const Name& name) const;
  // The object bound to `name`, or null; the caller owns it.
  CORBA_Object* resolve(const Name& name) const;
  // The bindings of this context, fetched `limits.batch` at a time, up to the limits.
  Listing list(const ListLimits& limits = {}) const;

  // Where the naming service is, for messages ("127.0.0.1:2809").
  std::string endpoint() const;
};
}  // namespace events
