// The bounds a peer's bytes meet before they cost anything: fragments (their headers
// count toward the message size, their number is limited), profiles and components of
// an IOR, the decode budget of one message, and deadlines that saturate.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "orb/transport/deadline.h"
#include "orb/transport/message_reader.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"
#include "orb/wire/limits.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Writes the 12-byte GIOP 1.2 header. Flag bit 0 marks little-endian and bit 1 "more fragments
// follow", so `more` gives 3 and otherwise 1. `body` excludes these 12 bytes and goes out lowest
// byte first, which has to agree with bit 0.
void append_header(Bytes& out, unsigned char type, bool more, CORBA_ULong body) {
  const unsigned char header[12] = {'G', 'I', 'O', 'P', 1, 2, static_cast<unsigned char>(1 | (more ? 2 : 0)), type,
                                    static_cast<unsigned char>(body), static_cast<unsigned char>(body >> 8),
                                    static_cast<unsigned char>(body >> 16), static_cast<unsigned char>(body >> 24)};
  out.insert(out.end(), header, header + 12);
}

// A little-endian GIOP 1.2 Reply to request 7 whose header says "more fragments",
// then `fragments` empty fragments (only their request id), the last one ending it.
Bytes reply_in_empty_fragments(int fragments) {
  Bytes out;
  // Type 1 is a Reply. It always announces more fragments, so callers pass at least 1; with 0 the
  // message would never be ended.
  append_header(out, 1, true, 12);
  // Request id 7, reply status 0 (no exception) and an empty service context list, four bytes
  // each.
  const unsigned char reply_header[12] = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  out.insert(out.end(), reply_header, reply_header + 12);
  for (int i = 0; i < fragments; ++i) {
    // Type 7 is a Fragment. Its 4-byte body is just the request id, which has to match the
    // Reply's, so each fragment costs 16 bytes on the wire and brings no payload.
    append_header(out, 7, i + 1 < fragments, 4);
    const unsigned char id[4] = {7, 0, 0, 0};
    out.insert(out.end(), id, id + 4);
  }
  return out;
}

struct FragmentCase {
  std::string name;
  std::size_t max_message_size;
  // Compared with the number of pieces including the Reply itself: a limit of 9 lets the Reply and
  // 8 fragments through.
  std::size_t max_fragments;
  int fragments;
  std::string refusal;  // empty: read whole
};

// Lets gtest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FragmentCase& c) { return os << c.name; }

class EmptyFragments : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(EmptyFragments, CountTowardTheLimits) {
  const FragmentCase& c = GetParam();
  orb::Limits limits;
  limits.max_message_size = c.max_message_size;
  limits.max_fragments = c.max_fragments;
  const Bytes bytes = reply_in_empty_fragments(c.fragments);
  orb::giop::SpanSource source(bytes.data(), bytes.size());
  try {
    const orb::giop::Message message = orb::giop::MessageReader(limits).read(source);
    // Reached only when nothing was thrown, so a case that expects a refusal fails here. In the
    // handler below, a case that expects a whole message fails on the text instead.
    EXPECT_EQ(c.refusal, "") << "read whole";
    // 12 bytes of header and 12 of Reply body.
    EXPECT_EQ(message.size, 24u);  // the empty fragments add nothing to the joined message
    EXPECT_EQ(message.fragments, c.fragments + 1);
  } catch (const CORBA_IMP_LIMIT& e) {
    EXPECT_EQ(e.detail(), c.refusal);
    // The Reply had begun to arrive but is not delivered, so the caller can't be told whether the
    // request took effect.
    EXPECT_EQ(e.completed(), CORBA_COMPLETED_MAYBE);
  }
}

// Each refusing case leaves the other limit far out of reach, so only one check can fire. For the
// size, 61 fragments make 24 + 61 * 16 = 1000 bytes, which still passes; the next header alone
// goes over, before its body counts.
INSTANTIATE_TEST_SUITE_P(
    Limits, EmptyFragments,
    ::testing::Values(
        FragmentCase{"WithinBothLimits", 1000, 64, 10, ""},
        // 24 bytes, then 16 for each fragment: the 62nd header takes the total to 1012.
        FragmentCase{"HeadersPassTheSizeLimit", 1000, 65536, 100,
                     "GIOP 1.2 Reply of 1012 bytes exceeds the message size limit of 1000 bytes (-ORBmaxMessageSize)"},
        FragmentCase{"OneFragmentTooMany", 1 << 20, 9, 9, "GIOP 1.2 Reply goes on past 9 fragments, the limit for one message"},
        FragmentCase{"ExactlyTheFragmentLimit", 1 << 20, 9, 8, ""}),
    [](const ::testing::TestParamInfo<FragmentCase>& info) { return info.param.name; });

// An IOR in CDR with `profiles` IIOP profiles, the first with `components` components.
Bytes ior_with(CORBA_ULong profiles, CORBA_ULong components) {
  orb::IiopProfile profile;
  // IIOP 1.1 is the first version whose profile body has room for tagged components.
  profile.minor = 1;
  profile.host = "h";
  profile.port = 1;
  for (CORBA_ULong i = 0; i < components; ++i) profile.components.push_back(orb::TaggedComponent{0x41, {1}});
  orb::Ior ior;
  ior.type_id = "IDL:X:1.0";
  ior.profiles.push_back(orb::TaggedProfile::of(profile));
  // Cleared once the first profile has been made, so that the others carry none and a component
  // refusal can only name profile 1. The loop starts at 1 because that first profile is already in
  // the list.
  profile.components.clear();
  for (CORBA_ULong i = 1; i < profiles; ++i) ior.profiles.push_back(orb::TaggedProfile::of(profile));
  ORBostream out(true);
  orb::write_ior(out, ior);
  return Bytes(out.data(), out.data() + out.size());
}

struct IorCase {
  std::string name;
  CORBA_ULong profiles;
  CORBA_ULong components;
  std::string refusal;
};

std::ostream& operator<<(std::ostream& os, const IorCase& c) { return os << c.name; }

class IorCounts : public ::testing::TestWithParam<IorCase> {};

// The encoded IOR really holds every profile and component it announces, so a refusal comes from
// the count and not from running out of bytes.
TEST_P(IorCounts, AreBoundedBeforeDecoding) {
  const IorCase& c = GetParam();
  const Bytes bytes = ior_with(c.profiles, c.components);
  ORBistream in(bytes.data(), bytes.size(), true);
  try {
    const orb::Ior ior = orb::read_ior(in);
    EXPECT_EQ(c.refusal, "") << "decoded";
    EXPECT_EQ(ior.profiles.size(), c.profiles);
  } catch (const CORBA_IMP_LIMIT& e) {
    EXPECT_EQ(e.detail(), c.refusal);
  }
}

// Each limit is tested on both sides: 64 is still accepted and 65 is the first count refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, IorCounts,
    ::testing::Values(IorCase{"SixtyFourProfiles", 64, 0, ""},
                      IorCase{"SixtyFiveProfiles", 65, 0, "IOR of 65 profiles, more than the 64 one reference may have"},
                      IorCase{"SixtyFourComponents", 1, 64, ""},
                      IorCase{"SixtyFiveComponents", 1, 65,
                              "IOR profile 1: 65 tagged components, more than the 64 one IIOP profile may have"}),
    [](const ::testing::TestParamInfo<IorCase>& info) { return info.param.name; });

TEST(DecodeBudget, IsAMultipleOfTheMessageAndSharedByItsEncapsulations) {
  // A message of 1000 bytes that starts with an encapsulation: 16 * (1000 + 4096) to spend.
  ORBostream inner(true);
  // A CDR encapsulation opens with its own byte-order octet; 1 means little-endian, as `inner` is.
  inner << CORBA_Octet{1} << CORBA_ULong{0};
  ORBostream out(true);
  out.write_encapsulation(inner);
  std::memset(out.grow(1000 - out.size()), 0, 1000 - out.size());
  ORBistream in(out.data(), out.size(), true);
  ORBistream encapsulation = in.read_encapsulation();
  encapsulation.charge(1000, 81, "items");  // 81000 of 81536, charged to the message
  try {
    // 81536 - 81000 leaves 536, so one item of 537 bytes is a single byte too many. The charge
    // made through the encapsulation must show up here, or the message could be spent once per
    // nested stream.
    in.charge(1, 537, "items");
    FAIL() << "charged beyond the budget";
  } catch (const CORBA_IMP_LIMIT& e) {
    EXPECT_EQ(e.detail(),
              "1 items would take 537 bytes of memory, more than the 536 left of the 81536 this message may take "
              "when decoded");
  }
  // The refused charge must have taken nothing: the same 536 bytes are still there, and spending
  // the budget to exactly zero is allowed.
  in.charge(1, 536, "items");
  // A count whose product overflows is refused, not wrapped.
  EXPECT_THROW(encapsulation.charge(0xFFFFFFFFu, std::size_t{1} << 40, "items"), CORBA_IMP_LIMIT);
}

TEST(Deadline, SaturatesInsteadOfWrapping) {
  // The first two are 2^32 + 100 and 2^32, which would shrink to 100 and 0 ms if cut to 32 bits.
  // The third is just past what 64 bits hold in nanoseconds, and LLONG_MAX overflows as soon as
  // the current time is added.
  for (long long ms : {4294967396LL, 4294967296LL, 9223372036855LL, LLONG_MAX}) {
    const orb::Deadline d = orb::Deadline::after_ms(ms, orb::request_timeout_option);
    EXPECT_TRUE(d.is_set()) << ms;
    EXPECT_FALSE(d.passed()) << ms;
    // poll() takes an int, so a longer wait is capped there rather than turning negative, which
    // would mean waiting forever.
    EXPECT_EQ(d.poll_timeout_ms(), INT_MAX) << ms;
    // The limit is reported as it was asked for, not as it was capped.
    EXPECT_EQ(d.limit_ms(), ms);
  }
  const orb::Deadline soon = orb::Deadline::after_ms(100, orb::connect_timeout_option);
  const orb::Deadline late = orb::Deadline::after_ms(LLONG_MAX, orb::request_timeout_option);
  // The winner brings its option name along, so a timeout can be reported under the option that
  // caused it. The earlier deadline is passed second here, so returning the first argument would
  // not do.
  EXPECT_STREQ(orb::Deadline::earlier(late, soon).option(), orb::connect_timeout_option);
  // A deadline that isn't set counts as later than one that is, even the latest possible.
  EXPECT_STREQ(orb::Deadline::earlier(orb::Deadline::none(), late).option(), orb::request_timeout_option);
  // One millisecond over is tolerated. There is no lower bound, because time has already passed
  // since the deadline was made.
  EXPECT_LE(soon.poll_timeout_ms(), 101);
}

}  // namespace
