// Event channels known by name: the factory creates them and the naming service holds
// their names, each bound in the root context as NAME with an empty kind, where the
// event service's own tools make and look for them. A channel bound the older way,
// as NAME with the kind "EventChannel", is found, listed and destroyed as well.
//
// The naming service is the ORB's initial reference NameService. The factory is the
// initial reference EventChannelFactory when one is given (-ORBInitRef), otherwise the
// object bound as "EventChannelFactory" in the naming service, where the service
// registers it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "events/channel_factory.h"
#include "events/naming_context.h"

namespace events {
// A channel name that is not known, or known already; the message names it and the
// naming service.
class ChannelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ChannelSettings {
  // Events the channel keeps for its consumers; empty: the service's default.
  std::optional<CORBA_ULong> max_queue_length;
};

class ChannelDirectory {
 public:
  explicit ChannelDirectory(CORBA_ORB& orb);

  // A new channel bound as `name`; ChannelError when the name is taken.
  EventChannel create(const std::string& name, const ChannelSettings& settings = {}) const;
  // The channel bound as `name`; ChannelError when there is none.
  EventChannel find(const std::string& name) const;
  // Destroys the channel bound as `name` and removes the name; ChannelError when there
  // is none. A name left behind by a channel that no longer exists is removed too.
  void destroy(const std::string& name) const;
  // The names of all channels, sorted, and why the listing stopped early ("" when it
  // did not): the bindings of the old kind, and those of the empty kind whose reference
  // is an event channel's (a type id whose last part is EventChannel). Each name once.
  struct Names {
    std::vector<std::string> names;
    std::string cut_short;
  };
  Names list(const ListLimits& limits = {}) const;

 private:
  ChannelFactory factory() const;
  std::string where() const;
  // The channel bound as `name` and the name it is bound by, or null.
  CORBA_Object* resolve(const std::string& name, Name& bound_as) const;

  CORBA_ORB& orb_;
  NamingContext naming_;
};

// The kind of the names this library bound before; channels are bound with an empty
// kind now.
inline constexpr const char* old_channel_kind = "EventChannel";
}  // namespace events
