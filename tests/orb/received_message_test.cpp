// A reply read as it arrives: large arrays go from the byte source straight into the
// caller's storage, across fragments and in either byte order, and every count is
// bounded before anything is allocated for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "orb/transport/received_message.h"
#include "orb/wire/exceptions.h"

namespace {
using Bytes = std::vector<unsigned char>;

constexpr std::size_t limit = 1 << 20;
constexpr std::size_t reply_body_start = 24;  // GIOP header, 1.2 Reply header, 8-aligned

// A GIOP 1.2 Reply for request 7 whose body is what `write_body` writes.
Bytes reply_message(bool little_endian, const std::function<void(ORBostream&)>& write_body) {
  ORBostream m(little_endian);
  const unsigned char header[12] = {'G', 'I', 'O', 'P', 1, 2, static_cast<unsigned char>(little_endian ? 1 : 0), 1};
  std::memcpy(m.grow(12), header, 12);
  m << CORBA_ULong{7} << CORBA_ULong{0} << CORBA_ULong{0};
  m.align(8);
  write_body(m);
  m.patch_ulong(8, static_cast<CORBA_ULong>(m.size() - 12));
  return Bytes(m.data(), m.data() + m.size());
}

// The same message cut into fragments at the given offsets of the whole message.
Bytes fragmented(const Bytes& whole, bool little_endian, const std::vector<std::size_t>& cuts) {
  Bytes out;
  std::size_t from = 12;
  auto append_header = [&](unsigned char type, bool more, std::size_t body) {
    ORBostream h(little_endian);
    const unsigned char start[8] = {'G', 'I', 'O', 'P', 1, 2,
                                    static_cast<unsigned char>((little_endian ? 1 : 0) | (more ? 2 : 0)), type};
    std::memcpy(h.grow(8), start, 8);
    h << static_cast<CORBA_ULong>(body);
    out.insert(out.end(), h.data(), h.data() + h.size());
  };
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t to = i < cuts.size() ? cuts[i] : whole.size();
    const bool more = i < cuts.size();
    if (i == 0) {
      append_header(1, more, to - from);
    } else {
      append_header(7, more, to - from + 4);
      ORBostream id(little_endian);
      id << CORBA_ULong{7};
      out.insert(out.end(), id.data(), id.data() + 4);
    }
    out.insert(out.end(), whole.begin() + static_cast<std::ptrdiff_t>(from), whole.begin() + static_cast<std::ptrdiff_t>(to));
    from = to;
  }
  return out;
}

// A source of its own copy of the bytes that remembers where it wrote.
class RecordingSource final : public orb::giop::ByteSource {
 public:
  explicit RecordingSource(Bytes bytes) : bytes_(std::move(bytes)), span_(bytes_.data(), bytes_.size()) {}
  std::size_t read_some(unsigned char* destination, std::size_t at_least, std::size_t at_most) override {
    const std::size_t n = span_.read_some(destination, at_least, std::max(at_least, std::min(at_most, chunk_)));
    writes_->push_back({destination, n});
    return n;
  }
  struct Write {
    const unsigned char* at;
    std::size_t n;
  };
  // Shared with the test, since the message owns the source.
  std::shared_ptr<std::vector<Write>> writes_ = std::make_shared<std::vector<Write>>();

 private:
  Bytes bytes_;
  orb::giop::SpanSource span_;
  std::size_t chunk_ = 100000;  // as a socket hands out what has arrived
};

struct Received {
  std::unique_ptr<orb::ReceivedMessage> message;
  std::shared_ptr<std::vector<RecordingSource::Write>> writes;
};

orb::Limits limits_of(std::size_t max_message_size) {
  orb::Limits limits;
  limits.max_message_size = max_message_size;
  return limits;
}

Received receive(const Bytes& bytes, std::size_t whole_up_to) {
  auto source = std::make_unique<RecordingSource>(bytes);
  auto writes = source->writes_;
  const orb::giop::MessageReader reader(limits_of(limit));
  auto message = std::make_unique<orb::ReceivedMessage>(std::move(source), reader, whole_up_to);
  message->seek(reply_body_start);
  return {std::move(message), writes};
}

std::size_t bytes_written_into(const std::vector<RecordingSource::Write>& writes, const void* array,
                               std::size_t size) {
  const auto* begin = static_cast<const unsigned char*>(array);
  std::size_t n = 0;
  for (const auto& w : writes) {
    if (w.at >= begin && w.at + w.n <= begin + size) n += w.n;
  }
  return n;
}

struct ArrayCase {
  const char* name;
  bool little_endian;
  CORBA_ULong count;
  std::vector<std::size_t> cuts;  // fragment boundaries, offsets in the whole message
  std::size_t whole_up_to;
};
void PrintTo(const ArrayCase& c, std::ostream* os) { *os << c.name; }

class LongArrays : public testing::TestWithParam<ArrayCase> {};

TEST_P(LongArrays, ArriveInPlaceWithTheirValues) {
  const ArrayCase& c = GetParam();
  std::vector<CORBA_Long> sent(c.count);
  std::iota(sent.begin(), sent.end(), -5);
  const Bytes whole = reply_message(c.little_endian, [&](ORBostream& o) {
    o << c.count;
    o.write_array(sent.data(), c.count);
  });
  Received r = receive(c.cuts.empty() ? whole : fragmented(whole, c.little_endian, c.cuts), c.whole_up_to);

  CORBA_ULong count = 0;
  *r.message >> count;
  ASSERT_EQ(count, c.count);
  ASSERT_TRUE(r.message->check_length(count, 4));
  std::vector<CORBA_Long> values(count);
  r.message->read_array(values.data(), count);
  EXPECT_EQ(values, sent);
  EXPECT_EQ(r.message->remaining(), 0u);
  EXPECT_FALSE(r.message->arriving());
  EXPECT_EQ(r.message->fragments(), static_cast<int>(c.cuts.size()) + 1);
  // Beyond what the stream held before the array, the values came straight in.
  const std::size_t array_bytes = std::size_t{count} * 4;
  const std::size_t held_before = c.whole_up_to;
  if (array_bytes > held_before) {
    EXPECT_GE(bytes_written_into(*r.writes, values.data(), array_bytes), array_bytes - held_before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Received, LongArrays,
    testing::Values(ArrayCase{"whole_little_endian", true, 1000, {}, 64 * 1024},
                    ArrayCase{"whole_big_endian", false, 1000, {}, 64 * 1024},
                    ArrayCase{"arriving_little_endian", true, 200000, {}, 4096},
                    ArrayCase{"arriving_big_endian", false, 200000, {}, 4096},
                    // omniORB's way: all but the last value in the first message.
                    ArrayCase{"arriving_last_value_in_a_fragment", true, 200000, {800024}, 4096},
                    ArrayCase{"arriving_in_many_fragments_big_endian", false, 200000, {4096, 65536, 400000, 600000}, 4096},
                    ArrayCase{"small_fragments_joined_whole", true, 100, {64, 200}, 64 * 1024}),
    [](const testing::TestParamInfo<ArrayCase>& info) { return std::string(info.param.name); });

TEST(ReceivedMessage, RefusesACountBeyondTheMessageBeforeAllocating) {
  const Bytes whole = reply_message(true, [](ORBostream& o) {
    o << CORBA_ULong{100000};
    std::vector<CORBA_Long> some(30000, 1);
    o.write_array(some.data(), 30000);
  });
  Received r = receive(whole, 4096);
  CORBA_ULong count = 0;
  *r.message >> count;
  EXPECT_TRUE(r.message->arriving());
  EXPECT_FALSE(r.message->check_length(count, 4));
  EXPECT_TRUE(r.message->check_length(30000, 4));
}

TEST(ReceivedMessage, BoundsACountByTheSizeLimitWhileFragmentsAreToCome) {
  const Bytes whole = reply_message(true, [](ORBostream& o) {
    o << CORBA_ULong{200000};
    std::vector<CORBA_Long> some(10000, 1);
    o.write_array(some.data(), 10000);
  });
  // The message ends after 10000 values; its first fragment says more are coming.
  Received r = receive(fragmented(whole, true, {8192}), 4096);
  CORBA_ULong count = 0;
  *r.message >> count;
  EXPECT_FALSE(r.message->check_length(limit / 4, 4));
  ASSERT_TRUE(r.message->check_length(count, 4));
  std::vector<CORBA_Long> values(count);
  try {
    r.message->read_array(values.data(), count);
    FAIL() << "an array longer than its message was read";
  } catch (const CORBA_MARSHAL& e) {
    EXPECT_NE(e.detail().find("bytes short"), std::string::npos) << e.detail();
  }
}

TEST(ReceivedMessage, RefusesFragmentsThatPassTheSizeLimit) {
  // The count fits the limit; the fragment that carries its end passes it.
  const Bytes whole = reply_message(true, [](ORBostream& o) {
    o << CORBA_ULong{100000};
    std::vector<CORBA_Long> values(200000, 1);
    o.write_array(values.data(), 200000);
  });
  auto source = std::make_unique<RecordingSource>(fragmented(whole, true, {8192, 400000}));
  const orb::giop::MessageReader reader(limits_of(500000));
  orb::ReceivedMessage message(std::move(source), reader, 4096);
  message.seek(reply_body_start);
  CORBA_ULong count = 0;
  message >> count;
  std::vector<CORBA_Long> values(count);
  EXPECT_THROW(message.read_array(values.data(), count), CORBA_IMP_LIMIT);
}

// Small reads beyond the window take new memory, and what was read before stays valid.
TEST(ReceivedMessage, KeepsEarlierBytesValidAsSmallReadsGoOn) {
  const std::string text(100, 'x');
  const Bytes whole = reply_message(false, [&](ORBostream& o) {
    ORBostream inner(false);
    inner << CORBA_Octet{0} << CORBA_ULong{4242};
    o.write_encapsulation(inner);
    for (int i = 0; i < 2000; ++i) o << (text + std::to_string(i)).c_str();
  });
  Received r = receive(fragmented(whole, false, {1024, 100000}), 512);
  ORBistream inner = r.message->read_encapsulation();
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(r.message->read_string(), text + std::to_string(i));
  }
  CORBA_ULong value = 0;
  inner >> value;
  EXPECT_EQ(value, 4242u);
  EXPECT_FALSE(r.message->arriving());
}

// A reply is an answer only once all of it has arrived: after its values, read_to_end
// takes the rest (dropping it) or raises what keeps it from coming.
struct ToEndCase {
  const char* name;
  std::vector<std::size_t> cuts;  // fragment boundaries
  std::size_t cut_short_by;       // bytes of the last fragment that never come
  std::size_t max_message_size;
  const char* exception;  // _name(), or none
};
void PrintTo(const ToEndCase& c, std::ostream* os) { *os << c.name; }

class ReadToEnd : public testing::TestWithParam<ToEndCase> {};

TEST_P(ReadToEnd, TakesTheRestOrRaisesWhatKeepsItFromComing) {
  const ToEndCase& c = GetParam();
  const Bytes whole = reply_message(true, [](ORBostream& o) {
    o << "the value";
    std::vector<CORBA_Long> unread(100000, 1);
    o.write_array(unread.data(), 100000);
  });
  Bytes sent = c.cuts.empty() ? whole : fragmented(whole, true, c.cuts);
  sent.resize(sent.size() - c.cut_short_by);
  const orb::giop::MessageReader reader(limits_of(c.max_message_size));
  orb::ReceivedMessage message(std::make_unique<RecordingSource>(sent), reader, 4096);
  message.seek(reply_body_start);
  EXPECT_EQ(message.read_string(), "the value");
  ASSERT_TRUE(message.arriving());
  if (c.exception == nullptr) {
    message.read_to_end();
    EXPECT_FALSE(message.arriving());
    EXPECT_EQ(message.fragments(), static_cast<int>(c.cuts.size()) + 1);
  } else {
    try {
      message.read_to_end();
      ADD_FAILURE() << "the rest was taken";
    } catch (const CORBA_SystemException& e) {
      EXPECT_STREQ(e._name(), c.exception) << e.detail();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Received, ReadToEnd,
    testing::Values(ToEndCase{"one_message", {}, 0, limit, nullptr},
                    ToEndCase{"in_fragments", {8192, 65536, 300000}, 0, limit, nullptr},
                    ToEndCase{"cut_short", {}, 1000, limit, "MARSHAL"},
                    ToEndCase{"last_fragment_cut_short", {8192, 65536}, 1000, limit, "MARSHAL"},
                    ToEndCase{"fragments_past_the_size_limit", {8192, 65536, 300000}, 0, 350000, "IMP_LIMIT"}),
    [](const testing::TestParamInfo<ToEndCase>& info) { return std::string(info.param.name); });
}  // namespace
