// The event service's client library: include this one header.
//
//   events::ChannelDirectory directory(*orb);      // NameService from -ORBInitRef
//   events::EventChannel channel = directory.create("progress");
//   events::ProxyPushConsumer to_channel = channel.for_suppliers().obtain_push_consumer();
//   to_channel.connect_push_supplier();
//   CORBA_Any event;
//   event <<= "started";
//   to_channel.push(event);
#pragma once

#include "events/call_deadline.h"
#include "events/channel_directory.h"
#include "events/channel_factory.h"
#include "events/cos_exceptions.h"
#include "events/event_channel.h"
#include "events/sequences.h"
