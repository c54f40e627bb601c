#include "events/channel_factory.h"

#include "events/cos_exceptions.h"

namespace events {
// Registered with the factory proxy (see event_channel.cpp).
const CORBA_Exception::Description NoFactory::_description{"NoFactory", "IDL:omg.org/CosLifeCycle/NoFactory:1.0",
                                                           &NoFactory::_factory, &CORBA_UserException::_description};
const CORBA_Exception::Description InvalidCriteria::_description{
    "InvalidCriteria", "IDL:omg.org/CosLifeCycle/InvalidCriteria:1.0", &InvalidCriteria::_factory,
    &CORBA_UserException::_description};
const CORBA_Exception::Description CannotMeetCriteria::_description{
    "CannotMeetCriteria", "IDL:omg.org/CosLifeCycle/CannotMeetCriteria:1.0", &CannotMeetCriteria::_factory,
    &CORBA_UserException::_description};

namespace {
// The key of an event channel: the CosNaming::Name {"EventChannel", "object interface"}.
void write_channel_key(ORBostream& out) { out << CORBA_ULong{1} << "EventChannel" << "object interface"; }

void write_criteria(ORBostream& out, const Criteria& criteria) {
  out << static_cast<CORBA_ULong>(criteria.size());
  for (const Criterion& c : criteria) {
    out << c.name << c.value;
  }
}
}  // namespace

EventChannel ChannelFactory::create_channel(const Criteria& criteria) const {
  CORBA_Object_var channel = call(
      "create_object",
      [&criteria](ORBostream& out) {
        write_channel_key(out);
        write_criteria(out, criteria);
      },
      [](ORBistream& in) { return CORBA_Object::_read(in, nullptr); });
  if (CORBA::is_nil(channel)) {
    throw CORBA_BAD_PARAM("the event channel factory's create_object returned nil");
  }
  return EventChannel(channel._retn());
}
}  // namespace events
