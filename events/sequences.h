// The sequence types of the event service's interfaces and their CDR form: an unsigned
// long count, then the elements.
//
//   AnySeq           sequence<any>                               events in a batch
//   ObjectSeq        sequence<Object>                            any references
//   EventChannelSeq  sequence<CosEventChannelAdmin::EventChannel> channels
//
// A received count is checked against what the stream still holds before anything is
// allocated; a nil element of an EventChannelSeq is refused with CORBA_BAD_PARAM.
#pragma once

#include <vector>

#include "events/event_channel.h"

namespace events {
using AnySeq = std::vector<CORBA_Any>;
using ObjectSeq = std::vector<CORBA_Object_var>;
using EventChannelSeq = std::vector<EventChannel>;

void write(ORBostream& out, const AnySeq& seq);
void write(ORBostream& out, const ObjectSeq& seq);
void write(ORBostream& out, const EventChannelSeq& seq);

AnySeq read_any_seq(ORBistream& in);
ObjectSeq read_object_seq(ORBistream& in);
EventChannelSeq read_event_channel_seq(ORBistream& in);
}  // namespace events
