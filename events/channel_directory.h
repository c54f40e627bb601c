// Event channels known by name: the factory creates them and the naming service holds
// their names, each bound in the root context as NAME with the kind "EventChannel".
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
  // The names of all channels, sorted.
  std::vector<std::string> list() const;

 private:
  ChannelFactory factory() const;
  std::string where() const;

  CORBA_ORB& orb_;
  NamingContext naming_;
};

inline constexpr const char* channel_kind = "EventChannel";
}  // namespace events
