// A client proxy of the event service's channel factory: a CosLifeCycle::GenericFactory
// whose create_object makes event channels. The key names what to make; criteria (name
// and any value pairs) set the new channel's parameters, such as
//
//   InsName          string         the key under which the service also publishes the
//                                   channel for corbaloc references
//   MaxQueueLength   unsigned long  how many events the channel keeps for its
//                                   consumers; beyond it the oldest are discarded
#pragma once

#include <string>
#include <vector>

#include "events/event_channel.h"

namespace events {
// CosLifeCycle::NameValuePair.
struct Criterion {
  std::string name;
  CORBA_Any value;
};
using Criteria = std::vector<Criterion>;

class ChannelFactory : public RemoteObject {
 public:
  explicit ChannelFactory(CORBA_Object* reference) : RemoteObject(reference, "EventChannelFactory") {}
  // A new channel; NoFactory, InvalidCriteria or CannotMeetCriteria when the factory refuses.
  EventChannel create_channel(const Criteria& criteria) const;
};

// The factory's name in the naming service, and its initial reference identifier.
inline constexpr const char* channel_factory_name = "EventChannelFactory";
}  // namespace events
