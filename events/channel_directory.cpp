#include "events/channel_directory.h"

#include <algorithm>
#include <set>

#include "events/cos_exceptions.h"
#include "orb/objects/binding.h"
#include "safetext/safe_text.h"

namespace events {
namespace {
void check_name(const std::string& name) {
  if (name.empty()) {
    throw ChannelError("an event channel needs a name that is not empty");
  }
}

// The name a channel is bound by now, and the one of before.
Name channel_name(const std::string& name) { return {orb::NameComponent{name, ""}}; }
Name old_channel_name(const std::string& name) { return {orb::NameComponent{name, old_channel_kind}}; }

// A name for messages, whatever bytes it holds.

// Whether a reference's type id names an event channel: "IDL:omg.org/
// CosEventChannelAdmin/EventChannel:1.0", or a service's own interface derived from it
// and named alike ("IDL:omni/omniEvents/EventChannel:1.0"). Read from the reference
// itself, without a call to the object.
bool is_event_channel(const CORBA_Object& object) {
  if (!object._binding()) return false;
  const std::string& id = object._binding()->ior().type_id;
  const std::string suffix = "EventChannel:1.0";
  if (id.size() < suffix.size() || id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::size_t before = id.size() - suffix.size();
  return before > 0 && (id[before - 1] == '/' || id[before - 1] == ':');
}

CORBA_Object* naming_service(CORBA_ORB& orb) {
  CORBA_Object* naming = orb.resolve_initial_references("NameService");
  if (CORBA::is_nil(naming)) {
    throw CORBA_BAD_PARAM("the NameService initial reference is nil");
  }
  return naming;
}
}  // namespace

ChannelDirectory::ChannelDirectory(CORBA_ORB& orb) : orb_(orb), naming_(naming_service(orb)) {}

std::string ChannelDirectory::where() const { return "in the naming service at " + naming_.endpoint(); }

ChannelFactory ChannelDirectory::factory() const {
  if (orb_.options().initial_references.count(channel_factory_name) != 0) {
    return ChannelFactory(orb_.resolve_initial_references(channel_factory_name));
  }
  CORBA_Object* found = naming_.resolve({orb::NameComponent{channel_factory_name, ""}});
  if (found == nullptr) {
    throw ChannelError(std::string("no event channel factory is bound as ") + safetext::quoted(channel_factory_name) + " " +
                       where() + " (is the event service running?)");
  }
  return ChannelFactory(found);
}

CORBA_Object* ChannelDirectory::resolve(const std::string& name, Name& bound_as) const {
  check_name(name);
  for (Name candidate : {channel_name(name), old_channel_name(name)}) {
    if (CORBA_Object* found = naming_.resolve(candidate)) {
      bound_as = std::move(candidate);
      return found;
    }
  }
  return nullptr;
}

EventChannel ChannelDirectory::create(const std::string& name, const ChannelSettings& settings) const {
  Name existing_name;
  if (CORBA_Object_var existing = resolve(name, existing_name); !CORBA::is_nil(existing)) {
    throw ChannelError("an event channel named " + safetext::quoted(name) + " exists already " + where());
  }
  // No InsName: the service would keep that key busy for a while after a destroy, and
  // a channel is found by its name in the naming service anyway.
  Criteria criteria;
  if (settings.max_queue_length) {
    criteria.emplace_back();
    criteria.back().name = "MaxQueueLength";
    criteria.back().value <<= *settings.max_queue_length;
  }
  EventChannel channel = factory().create_channel(criteria);
  try {
    naming_.bind(channel_name(name), channel.object());
  } catch (const AlreadyBound&) {
    // Another client bound the name meanwhile: theirs stays, ours goes.
    channel.destroy();
    throw ChannelError("an event channel named " + safetext::quoted(name) + " exists already " + where());
  }
  return channel;
}

EventChannel ChannelDirectory::find(const std::string& name) const {
  Name bound_as;
  CORBA_Object* found = resolve(name, bound_as);
  if (found == nullptr) {
    throw ChannelError("no event channel named " + safetext::quoted(name) + " " + where());
  }
  return EventChannel(found);
}

void ChannelDirectory::destroy(const std::string& name) const {
  Name bound_as;
  CORBA_Object* found = resolve(name, bound_as);
  if (found == nullptr) {
    throw ChannelError("no event channel named " + safetext::quoted(name) + " " + where());
  }
  const EventChannel channel(found);
  try {
    channel.destroy();
  } catch (const CORBA_OBJECT_NOT_EXIST&) {
    // Gone already (the service lost it); the stale name is removed below.
  }
  naming_.unbind(bound_as);
}

ChannelDirectory::Names ChannelDirectory::list(const ListLimits& limits) const {
  Listing listing = naming_.list(limits);
  Names result{{}, std::move(listing.cut_short)};
  std::set<std::string> old_kind, empty_kind;
  for (const Binding& binding : listing.bindings) {
    if (binding.is_context || binding.name.size() != 1 || binding.name[0].id.empty()) continue;
    const orb::NameComponent& component = binding.name[0];
    if (component.kind == old_channel_kind) old_kind.insert(component.id);
    if (component.kind.empty()) empty_kind.insert(component.id);
  }
  result.names.assign(old_kind.begin(), old_kind.end());
  // Other objects share the empty kind (the factory itself, say): only those whose
  // reference is a channel's are listed. Each name is resolved once.
  for (const std::string& id : empty_kind) {
    if (old_kind.count(id) != 0) continue;
    const CORBA_Object_var object = naming_.resolve(channel_name(id));
    if (!CORBA::is_nil(object) && is_event_channel(*object)) result.names.push_back(id);
  }
  std::sort(result.names.begin(), result.names.end());
  return result;
}
}  // namespace events
