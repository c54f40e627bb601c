// GIOP messages out of a byte stream, whole or as they arrive.
//
// - MessageTail reads the body of one message in the order of the joined message,
//   fragment after fragment: each Fragment header is checked (type, version, byte
//   order, and from 1.2 on the request id the message starts with) and left out, and
//   the bytes received, headers included, and the count of fragments may never pass
//   their limits.
// - MessageReader::read turns a byte source into whole messages: it checks each
//   header, refuses a message larger than the limit before allocating it, and joins
//   fragments into one contiguous message whose header is rewritten as unfragmented.
// - MessageReader::begin reads a message up to a given size the same way; of a larger
//   one it reads that much and hands back the tail, for the rest to be read as it is
//   consumed (a large reply read straight into the storage of its values).
// A SpanSource lets either run over a byte span, without any network (fuzzing,
// crafted-byte tests).
#pragma once

#include <cstddef>
#include <memory>

#include "orb/wire/giop.h"
#include "orb/wire/limits.h"

namespace orb::giop {

// A whole message: header and body in one buffer, fragments already joined; or, from
// MessageReader::begin, the first part of a message whose tail is still to be read.
struct Message {
  MessageHeader header;
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;      // header_size + header.body_size when whole
  std::size_t capacity = 0;  // of `bytes`, at least `size`
  int fragments = 1;         // how many GIOP messages it was received as
};

// Where the reader takes bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads at least `at_least` and at most `at_most` bytes, waiting only for the first
  // `at_least`, and returns how many; throws when they cannot come.
  virtual std::size_t read_some(unsigned char* destination, std::size_t at_least, std::size_t at_most) = 0;
  void read(unsigned char* destination, std::size_t n) { read_some(destination, n, n); }
};

// Bytes from a span; running out raises CORBA_MARSHAL ("truncated message").
class SpanSource final : public ByteSource {
 public:
  SpanSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t read_some(unsigned char* destination, std::size_t at_least, std::size_t at_most) override;
  std::size_t remaining() const { return size_ - pos_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class MessageTail {
 public:
  // `first`, the message's header, has just been read from `source` (which must
  // outlive the tail); the body comes next.
  MessageTail(ByteSource& source, const MessageHeader& first, const Limits& limits);

  // Reads at least `at_least` bytes of the body (fewer only where the message ends)
  // and at most `at_most`, never past the current fragment once `at_least` is met;
  // returns how many.
  std::size_t read(unsigned char* destination, std::size_t at_least, std::size_t at_most);
  // Every byte of the message has been read.
  bool complete() const { return left_in_fragment_ == 0 && !more_fragments_; }
  // The offset from the message start of the next byte.
  std::size_t position() const { return position_; }
  // Where the message ends at the latest: exactly, once its last fragment has begun;
  // before that, the size limit.
  std::size_t end_bound() const { return more_fragments_ ? max_message_size_ : position_ + left_in_fragment_; }
  int fragments() const { return fragments_; }

 private:
  void next_fragment();
  // Keeps the first body bytes: from 1.2 on, the request id every fragment repeats.
  void note_first_bytes(const unsigned char* bytes, std::size_t n);

  ByteSource& source_;
  const MessageHeader first_;
  const std::size_t max_message_size_;
  const std::size_t max_fragments_;
  std::size_t received_;  // bytes received so far, every header included
  std::size_t position_ = header_size;
  std::size_t left_in_fragment_;
  bool more_fragments_;
  int fragments_ = 1;
  unsigned char request_id_[4] = {};
  std::size_t request_id_bytes_ = 0;
};

class MessageReader {
 public:
  explicit MessageReader(const Limits& limits) : limits_(limits) {}
  // The next whole message. A message over the size limit (fragments counted together,
  // each with its header) or of more fragments than the limit raises CORBA_IMP_LIMIT
  // before the memory is allocated.
  Message read(ByteSource& source) const;

  // The next message read as far as `whole_up_to` bytes: a message that ends there is
  // read whole (as by `read`, and `tail` is null); of a larger one, `head` holds its
  // first bytes (its header as received) and `tail` reads the rest from `source`.
  struct Start {
    Message head;
    std::unique_ptr<MessageTail> tail;
  };
  Start begin(ByteSource& source, std::size_t whole_up_to) const;

 private:
  Limits limits_;
};

}  // namespace orb::giop
