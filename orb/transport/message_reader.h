// Whole GIOP messages out of a byte stream.
//
// MessageReader turns a byte source into whole messages: it checks each header,
// refuses a message larger than the limit before allocating it, and joins fragments
// (1.1: data after the 12-byte header; 1.2: after the fragment's request id) into one
// contiguous message whose header is rewritten as unfragmented. A SpanSource lets it
// run over a byte span, without any network (fuzzing, crafted-byte tests).
#pragma once

#include <cstddef>
#include <memory>

#include "orb/wire/giop.h"

namespace orb::giop {

// A whole message: header and body in one buffer, fragments already joined.
struct Message {
  MessageHeader header;
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;      // header_size + header.body_size
  std::size_t capacity = 0;  // of `bytes`, at least `size`
  int fragments = 1;     // how many GIOP messages it was received as
};

// Where the reader takes bytes from. `read` fills exactly `n` bytes or throws.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual void read(unsigned char* destination, std::size_t n) = 0;
};

// Bytes from a span; running out raises CORBA_MARSHAL ("truncated message").
class SpanSource final : public ByteSource {
 public:
  SpanSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  void read(unsigned char* destination, std::size_t n) override;
  std::size_t remaining() const { return size_ - pos_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class MessageReader {
 public:
  explicit MessageReader(std::size_t max_message_size) : max_message_size_(max_message_size) {}
  // The next whole message. A message or joined fragments over the limit raise
  // CORBA_IMP_LIMIT before the memory is allocated.
  Message read(ByteSource& source) const;

 private:
  std::size_t max_message_size_;
};

}  // namespace orb::giop
