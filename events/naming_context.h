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

class NamingContext : public RemoteObject {
 public:
  explicit NamingContext(CORBA_Object* reference) : RemoteObject(reference, "NamingContext") {}

  // AlreadyBound when the name is taken.
  void bind(const Name& name, const CORBA_Object& object) const;
  // False when the name was not bound.
  bool unbind(const Name& name) const;
  // The object bound to `name`, or null; the caller owns it.
  CORBA_Object* resolve(const Name& name) const;
  // Every binding of this context, fetched `batch` at a time.
  std::vector<Binding> list(CORBA_ULong batch = 100) const;

  // Where the naming service is, for messages ("127.0.0.1:2809").
  std::string endpoint() const;
};
}  // namespace events
