#include "events/channel_directory.h"

#include <algorithm>

#include "events/cos_exceptions.h"

namespace events {
namespace {
Name channel_name(const std::string& name) {
  if (name.empty()) {
    throw ChannelError("an event channel needs a name that is not empty");
  }
  return {orb::NameComponent{name, channel_kind}};
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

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
    throw ChannelError(std::string("no event channel factory is bound as ") + quoted(channel_factory_name) + " " +
                       where() + " (is the event service running?)");
  }
  return ChannelFactory(found);
}

EventChannel ChannelDirectory::create(const std::string& name, const ChannelSettings& settings) const {
  const Name bound_as = channel_name(name);
  if (CORBA_Object_var existing = naming_.resolve(bound_as); !CORBA::is_nil(existing)) {
    throw ChannelError("an event channel named " + quoted(name) + " exists already " + where());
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
    naming_.bind(bound_as, channel.object());
  } catch (const AlreadyBound&) {
    // Another client bound the name meanwhile: theirs stays, ours goes.
    channel.destroy();
    throw ChannelError("an event channel named " + quoted(name) + " exists already " + where());
  }
  return channel;
}

EventChannel ChannelDirectory::find(const std::string& name) const {
  CORBA_Object* found = naming_.resolve(channel_name(name));
  if (found == nullptr) {
    throw ChannelError("no event channel named " + quoted(name) + " " + where());
  }
  return EventChannel(found);
}

void ChannelDirectory::destroy(const std::string& name) const {
  const EventChannel channel = find(name);
  try {
    channel.destroy();
  } catch (const CORBA_OBJECT_NOT_EXIST&) {
    // Gone already (the service lost it); the stale name is removed below.
  }
  naming_.unbind(channel_name(name));
}

std::vector<std::string> ChannelDirectory::list() const {
  std::vector<std::string> names;
  for (const Binding& binding : naming_.list()) {
    if (!binding.is_context && binding.name.size() == 1 && binding.name[0].kind == channel_kind) {
      names.push_back(binding.name[0].id);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace events
