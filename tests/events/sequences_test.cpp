// The event service's sequence types in CDR: round trips in both byte orders, and a
// count that the stream cannot hold refused before anything is allocated.
#include <gtest/gtest.h>

#include "events/sequences.h"
#include "orb/corba.h"

namespace {
CORBA_Object* reference(const char* host) {
  const std::string text = std::string("corbaloc::") + host + ":2809/Channel";
  return CORBA_ORB::instance().string_to_object(text.c_str());
}

std::string ior_of(const CORBA_Object& obj) {
  CORBA_String_var text = CORBA_ORB::instance().object_to_string(&obj);
  return text.in();
}

TEST(EventSequences, RoundTripInBothByteOrders) {
  events::AnySeq anys(3);
  anys[0] <<= CORBA_Long(-1);
  anys[1] <<= "two";
  anys[2].set(CORBA_Any::Seq<CORBA_Double>{3.5});
  events::ObjectSeq objects;
  objects.emplace_back(reference("127.0.0.1"));
  objects.emplace_back(nullptr);  // nil travels as nil
  events::EventChannelSeq channels;
  channels.emplace_back(reference("[::1]"));

  for (const bool little_endian : {false, true}) {
    SCOPED_TRACE(little_endian ? "little endian" : "big endian");
    ORBostream out(little_endian);
    out << CORBA_Octet(1);  // the sequences start unaligned
    events::write(out, anys);
    events::write(out, objects);
    events::write(out, channels);
    ORBistream in(out.data(), out.size(), little_endian);
    in.read_octet();
    EXPECT_EQ(events::read_any_seq(in), anys);
    const events::ObjectSeq objects_read = events::read_object_seq(in);
    ASSERT_EQ(objects_read.size(), 2u);
    EXPECT_EQ(ior_of(*objects_read[0]), ior_of(*objects[0]));
    EXPECT_TRUE(CORBA::is_nil(objects_read[1]));
    const events::EventChannelSeq channels_read = events::read_event_channel_seq(in);
    ASSERT_EQ(channels_read.size(), 1u);
    EXPECT_EQ(ior_of(channels_read[0].object()), ior_of(channels[0].object()));
    EXPECT_EQ(in.remaining(), 0u);
  }
}

TEST(EventSequences, CountBeyondTheStreamAndNilChannelAreRefused) {
  ORBostream out(true);
  out << CORBA_ULong{1000000} << CORBA_ULong{0};
  for (const auto read : {+[](ORBistream& in) { events::read_any_seq(in); },
                          +[](ORBistream& in) { events::read_object_seq(in); },
                          +[](ORBistream& in) { events::read_event_channel_seq(in); }}) {
    ORBistream in(out.data(), out.size(), true);
    EXPECT_THROW(read(in), CORBA_MARSHAL);
  }
  ORBostream nil(true);
  events::write(nil, events::ObjectSeq(1));
  ORBistream in(nil.data(), nil.size(), true);
  EXPECT_THROW(events::read_event_channel_seq(in), CORBA_BAD_PARAM);
}
}  // namespace
