// Client proxies of an untyped CORBA event channel (CosEventChannelAdmin, CosEventComm):
// what a push supplier and a pull consumer need.
//
//   events::EventChannel channel(reference);
//   events::ProxyPushConsumer to_channel = channel.for_suppliers().obtain_push_consumer();
//   to_channel.connect_push_supplier();      // no supplier object of ours: the channel
//   to_channel.push(event);                  // never calls back
//   to_channel.disconnect_push_consumer();
//
//   events::ProxyPullSupplier from_channel = channel.for_consumers().obtain_pull_supplier();
//   from_channel.connect_pull_consumer();    // events pushed from now on are kept for us
//   std::optional<CORBA_Any> next = from_channel.try_pull();
//
// A supplier or consumer connects with a nil counterpart, as the standard allows for
// push suppliers and pull consumers, so this side needs no objects of its own. Each
// proxy owns its reference; copies share the remote object.
#pragma once

#include <optional>

#include "events/remote_object.h"

namespace events {
inline constexpr const char* event_channel_id = "IDL:omg.org/CosEventChannelAdmin/EventChannel:1.0";

// CosEventChannelAdmin::ProxyPushConsumer: where a push supplier delivers events.
class ProxyPushConsumer : public RemoteObject {
 public:
  explicit ProxyPushConsumer(CORBA_Object* reference) : RemoteObject(reference, "ProxyPushConsumer") {}
  // Connects a nil push supplier; AlreadyConnected when connected before.
  void connect_push_supplier() const;
  // Hands one event to the channel; Disconnected when not connected.
  void push(const CORBA_Any& event) const;
  void disconnect_push_consumer() const;
};

// CosEventChannelAdmin::ProxyPullSupplier: where a pull consumer collects events.
class ProxyPullSupplier : public RemoteObject {
 public:
  explicit ProxyPullSupplier(CORBA_Object* reference) : RemoteObject(reference, "ProxyPullSupplier") {}
  // Connects a nil pull consumer; AlreadyConnected when connected before.
  void connect_pull_consumer() const;
  // The next event, waiting until there is one; Disconnected when not connected. A
  // service may answer CORBA_TRANSIENT while it has no event, meaning "ask again": pull
  // asks again after a pause (growing to a quarter second). A TRANSIENT of this ORB's
  // own (no connection) leaves at once.
  CORBA_Any pull() const;
  // The next event, or nothing when the channel has none for this consumer now.
  std::optional<CORBA_Any> try_pull() const;
  void disconnect_pull_supplier() const;
};

// CosEventChannelAdmin::SupplierAdmin and ConsumerAdmin: the factories of proxies.
class SupplierAdmin : public RemoteObject {
 public:
  explicit SupplierAdmin(CORBA_Object* reference) : RemoteObject(reference, "SupplierAdmin") {}
  ProxyPushConsumer obtain_push_consumer() const;
};

class ConsumerAdmin : public RemoteObject {
 public:
  explicit ConsumerAdmin(CORBA_Object* reference) : RemoteObject(reference, "ConsumerAdmin") {}
  ProxyPullSupplier obtain_pull_supplier() const;
};

// CosEventChannelAdmin::EventChannel.
class EventChannel : public RemoteObject {
 public:
  explicit EventChannel(CORBA_Object* reference) : RemoteObject(reference, "EventChannel") {}
  SupplierAdmin for_suppliers() const;
  ConsumerAdmin for_consumers() const;
  // Destroys the channel and every proxy of it; connected suppliers and consumers are
  // disconnected.
  void destroy() const;
};
}  // namespace events
