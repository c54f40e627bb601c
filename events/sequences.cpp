#include "events/sequences.h"

#include <string>

namespace events {
namespace {
template <class Seq, class WriteElement>
void write_sequence(ORBostream& out, const Seq& seq, WriteElement write_element) {
  out << static_cast<CORBA_ULong>(seq.size());
  for (const auto& element : seq) write_element(out, element);
}

// Every element takes at least 4 bytes (an any's TypeCode kind, an IOR's type id length).
template <class Seq, class ReadElement>
Seq read_sequence(ORBistream& in, const char* what, ReadElement read_element) {
  CORBA_ULong count = 0;
  in >> count;
  if (!in.check_length(count, 4)) {
    throw CORBA_MARSHAL(std::string(what) + " of " + std::to_string(count) + " elements at offset " +
                        std::to_string(in.position()) + " does not fit in the " + std::to_string(in.remaining()) +
                        " bytes that remain");
  }
  Seq seq;
  seq.reserve(count);
  for (CORBA_ULong i = 0; i < count; ++i) seq.push_back(read_element(in));
  return seq;
}
}  // namespace

void write(ORBostream& out, const AnySeq& seq) {
  write_sequence(out, seq, [](ORBostream& o, const CORBA_Any& any) { o << any; });
}

void write(ORBostream& out, const ObjectSeq& seq) {
  write_sequence(out, seq, [](ORBostream& o, const CORBA_Object_var& obj) { o << obj.in(); });
}

void write(ORBostream& out, const EventChannelSeq& seq) {
  write_sequence(out, seq, [](ORBostream& o, const EventChannel& channel) { o << &channel.object(); });
}

AnySeq read_any_seq(ORBistream& in) {
  return read_sequence<AnySeq>(in, "AnySeq", [](ORBistream& i) {
    CORBA_Any any;
    i >> any;
    return any;
  });
}

ObjectSeq read_object_seq(ORBistream& in) {
  return read_sequence<ObjectSeq>(in, "ObjectSeq",
                                  [](ORBistream& i) { return CORBA_Object_var(CORBA_Object::_read(i, nullptr)); });
}

EventChannelSeq read_event_channel_seq(ORBistream& in) {
  return read_sequence<EventChannelSeq>(
      in, "EventChannelSeq", [](ORBistream& i) { return EventChannel(CORBA_Object::_read(i, nullptr)); });
}
}  // namespace events
