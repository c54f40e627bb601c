#include "orb/transport/message_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orb/wire/exceptions.h"

namespace orb::giop {
namespace {
[[noreturn]] void malformed(const std::string& what) { throw CORBA_MARSHAL(what, CORBA_COMPLETED_MAYBE); }

void check_limit(const MessageHeader& first, std::size_t total, std::size_t max_message_size) {
  if (total > max_message_size) {
    throw CORBA_IMP_LIMIT(describe(first) + " of " + std::to_string(total) +
                              " bytes exceeds the message size limit of " + std::to_string(max_message_size) +
                              " bytes (-ORBmaxMessageSize)",
                          CORBA_COMPLETED_MAYBE);
  }
}

// A growing message buffer that never value-initialises what it is about to overwrite.
class MessageBuffer {
 public:
  explicit MessageBuffer(std::size_t capacity) : bytes_(new unsigned char[capacity]), capacity_(capacity) {}
  unsigned char* append(std::size_t n, std::size_t limit) {
    if (size_ + n > capacity_) {
      const std::size_t wanted = std::min(std::max(size_ + n, capacity_ * 2), std::max(limit, size_ + n));
      std::unique_ptr<unsigned char[]> bigger(new unsigned char[wanted]);
      std::memcpy(bigger.get(), bytes_.get(), size_);
      bytes_ = std::move(bigger);
      capacity_ = wanted;
    }
    unsigned char* at = bytes_.get() + size_;
    size_ += n;
    return at;
  }
  // Takes back the last `n` bytes appended (that the source did not fill).
  void drop_last(std::size_t n) { size_ -= n; }
  unsigned char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::unique_ptr<unsigned char[]> release() { return std::move(bytes_); }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

MessageHeader read_first_header(ByteSource& source, unsigned char (&head)[header_size], std::size_t max_size) {
  source.read(head, header_size);
  const MessageHeader first = decode_header(head);
  if (first.type == MsgType::Fragment) {
    malformed("GIOP Fragment without a message to continue");
  }
  check_limit(first, header_size + std::size_t{first.body_size}, max_size);
  return first;
}

}  // namespace

std::size_t SpanSource::read_some(unsigned char* destination, std::size_t at_least, std::size_t at_most) {
  if (at_least > size_ - pos_) {
    malformed("truncated message: " + std::to_string(at_least) + " bytes needed at offset " + std::to_string(pos_) +
              ", " + std::to_string(size_ - pos_) + " remain");
  }
  const std::size_t n = std::min(at_most, size_ - pos_);
  std::memcpy(destination, data_ + pos_, n);
  pos_ += n;
  return n;
}

MessageTail::MessageTail(ByteSource& source, const MessageHeader& first, const Limits& limits)
    : source_(source),
      first_(first),
      max_message_size_(limits.max_message_size),
      max_fragments_(limits.max_fragments),
      received_(header_size + std::size_t{first.body_size}),
      left_in_fragment_(first.body_size),
      more_fragments_(first.more_fragments) {
  if (!first.more_fragments) {
    return;
  }
  const bool fragmentable = first.type == MsgType::Request || first.type == MsgType::Reply ||
                            (first.minor >= 2 && (first.type == MsgType::LocateRequest ||
                                                  first.type == MsgType::LocateReply));
  if (!fragmentable) {
    malformed(describe(first) + " cannot be fragmented");
  }
  if (first.minor >= 2 && first.body_size < 4) {
    malformed(describe(first) + " fragment of " + std::to_string(first.body_size) + " bytes has no request id");
  }
}

std::size_t MessageTail::read(unsigned char* destination, std::size_t at_least, std::size_t at_most) {
  std::size_t got = 0;
  while (got < at_least) {
    if (left_in_fragment_ == 0) {
      if (!more_fragments_) {
        break;
      }
      next_fragment();
      continue;
    }
    const std::size_t n = source_.read_some(destination + got, std::min(at_least - got, left_in_fragment_),
                                            std::min(at_most - got, left_in_fragment_));
    if (fragments_ == 1) {
      note_first_bytes(destination + got, n);
    }
    got += n;
    left_in_fragment_ -= n;
    position_ += n;
  }
  return got;
}

void MessageTail::note_first_bytes(const unsigned char* bytes, std::size_t n) {
  const std::size_t take = std::min(n, sizeof request_id_ - request_id_bytes_);
  std::memcpy(request_id_ + request_id_bytes_, bytes, take);
  request_id_bytes_ += take;
}

void MessageTail::next_fragment() {
  if (static_cast<std::size_t>(fragments_) >= max_fragments_) {
    throw CORBA_IMP_LIMIT(describe(first_) + " goes on past " + std::to_string(max_fragments_) +
                              " fragments, the limit for one message",
                          CORBA_COMPLETED_MAYBE);
  }
  // Every byte received counts toward the limit, fragment headers too, so that empty
  // fragments cannot go on for ever.
  received_ += header_size;
  check_limit(first_, received_, max_message_size_);
  unsigned char head[header_size];
  source_.read(head, header_size);
  const MessageHeader next = decode_header(head);
  if (next.type != MsgType::Fragment) {
    malformed("expected a GIOP Fragment continuing the " + describe(first_) + ", got " + describe(next));
  }
  if (next.minor != first_.minor || next.little_endian != first_.little_endian) {
    malformed("GIOP Fragment of version 1." + std::to_string(next.minor) + (next.little_endian ? " LE" : " BE") +
              " continues a " + describe(first_) + (first_.little_endian ? " LE" : " BE"));
  }
  std::size_t data_size = next.body_size;
  // From 1.2 on every fragment repeats the request id the message starts with.
  if (first_.minor >= 2) {
    if (data_size < 4) {
      malformed("GIOP 1.2 Fragment of " + std::to_string(data_size) + " bytes has no request id");
    }
    unsigned char id_bytes[4];
    source_.read(id_bytes, 4);
    const CORBA_ULong fragment_id = load_ulong(id_bytes, next.little_endian);
    const CORBA_ULong request_id = load_ulong(request_id_, first_.little_endian);
    if (fragment_id != request_id) {
      malformed("GIOP Fragment for request id " + std::to_string(fragment_id) + " while joining request id " +
                std::to_string(request_id));
    }
    data_size -= 4;
  }
  received_ += next.body_size;
  check_limit(first_, received_, max_message_size_);
  left_in_fragment_ = data_size;
  more_fragments_ = next.more_fragments;
  ++fragments_;
}

Message MessageReader::read(ByteSource& source) const {
  Start start = begin(source, limits_.max_message_size);
  return std::move(start.head);
}

MessageReader::Start MessageReader::begin(ByteSource& source, std::size_t whole_up_to) const {
  unsigned char head[header_size];
  const std::size_t max_message_size = limits_.max_message_size;
  const MessageHeader first = read_first_header(source, head, max_message_size);
  auto tail = std::make_unique<MessageTail>(source, first, limits_);
  const std::size_t up_to = header_size + std::min(whole_up_to, max_message_size);

  MessageBuffer buffer(std::min(header_size + std::size_t{first.body_size}, up_to));
  std::memcpy(buffer.append(header_size, max_message_size), head, header_size);
  while (!tail->complete() && buffer.size() < up_to) {
    // What the current fragment still holds, as far as the buffer may grow.
    const std::size_t want = std::min(up_to - buffer.size(), tail->end_bound() - tail->position());
    unsigned char* into = buffer.append(want, max_message_size);
    const std::size_t got = tail->read(into, std::min<std::size_t>(want, 1), want);
    buffer.drop_last(want - got);
  }

  Start start;
  start.head.header = first;
  start.head.fragments = tail->fragments();
  if (tail->complete()) {
    if (tail->fragments() > 1) {
      // The joined message reads as one unfragmented message of the whole size.
      const auto body_size = static_cast<CORBA_ULong>(buffer.size() - header_size);
      mark_joined(buffer.data(), body_size);
      start.head.header.more_fragments = false;
      start.head.header.body_size = body_size;
    }
  } else {
    start.tail = std::move(tail);
  }
  start.head.size = buffer.size();
  start.head.capacity = buffer.capacity();
  start.head.bytes = buffer.release();
  return start;
}

}  // namespace orb::giop
