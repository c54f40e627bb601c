#include "events/event_channel.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "events/cos_exceptions.h"

namespace events {
// Defined beside the proxies that can receive them, so that they are registered
// whenever the proxies are linked in.
const CORBA_Exception::Description Disconnected::_description{
    "Disconnected", "IDL:omg.org/CosEventComm/Disconnected:1.0", &Disconnected::_factory,
    &CORBA_UserException::_description};
const CORBA_Exception::Description AlreadyConnected::_description{
    "AlreadyConnected", "IDL:omg.org/CosEventChannelAdmin/AlreadyConnected:1.0", &AlreadyConnected::_factory,
    &CORBA_UserException::_description};

namespace {
void nil_counterpart(ORBostream& out) { out << static_cast<const CORBA_Object*>(nullptr); }
}  // namespace

void ProxyPushConsumer::connect_push_supplier() const {
  call("connect_push_supplier", nil_counterpart, no_result);
}

void ProxyPushConsumer::push(const CORBA_Any& event) const {
  call("push", [&event](ORBostream& out) { out << event; }, no_result);
}

void ProxyPushConsumer::disconnect_push_consumer() const { call("disconnect_push_consumer"); }

void ProxyPullSupplier::connect_pull_consumer() const {
  call("connect_pull_consumer", nil_counterpart, no_result);
}

CORBA_Any ProxyPullSupplier::pull() const {
  auto pause = std::chrono::milliseconds(5);
  for (;;) {
    try {
      return call("pull", no_arguments, [](ORBistream& in) {
        CORBA_Any event;
        in >> event;
        return event;
      });
    } catch (const CORBA_TRANSIENT& e) {
      if (!e.raised_by_peer()) throw;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
}

std::optional<CORBA_Any> ProxyPullSupplier::try_pull() const {
  return call("try_pull", no_arguments, [](ORBistream& in) -> std::optional<CORBA_Any> {
    CORBA_Any event;
    CORBA_Boolean has_event = 0;
    in >> event >> has_event;
    if (has_event == 0) return std::nullopt;
    return event;
  });
}

void ProxyPullSupplier::disconnect_pull_supplier() const { call("disconnect_pull_supplier"); }

ProxyPushConsumer SupplierAdmin::obtain_push_consumer() const {
  return ProxyPushConsumer(call_for_reference("obtain_push_consumer", "ProxyPushConsumer"));
}

ProxyPullSupplier ConsumerAdmin::obtain_pull_supplier() const {
  return ProxyPullSupplier(call_for_reference("obtain_pull_supplier", "ProxyPullSupplier"));
}

SupplierAdmin EventChannel::for_suppliers() const {
  return SupplierAdmin(call_for_reference("for_suppliers", "SupplierAdmin"));
}

ConsumerAdmin EventChannel::for_consumers() const {
  return ConsumerAdmin(call_for_reference("for_consumers", "ConsumerAdmin"));
}

void EventChannel::destroy() const { call("destroy"); }
}  // namespace events
