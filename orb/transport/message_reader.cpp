#include "orb/transport/message_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orb/transport/buffer_pool.h"
#include "orb/wire/exceptions.h"

namespace orb::giop {
namespace {
[[noreturn]] void malformed(const std::string& what) { throw CORBA_MARSHAL(what, CORBA_COMPLETED_MAYBE); }

// A growing message buffer that never value-initialises what it is about to overwrite.
class MessageBuffer {
 public:
  explicit MessageBuffer(std::size_t capacity) : buffer_(buffer_pool::take(capacity)) {}
  unsigned char* append(std::size_t n, std::size_t limit) {
    if (size_ + n > buffer_.capacity) {
      const std::size_t wanted = std::min(std::max(size_ + n, buffer_.capacity * 2), std::max(limit, size_ + n));
      buffer_pool::Buffer bigger = buffer_pool::take(wanted);
      std::memcpy(bigger.bytes.get(), buffer_.bytes.get(), size_);
      buffer_pool::give_back(std::move(buffer_.bytes), buffer_.capacity);
      buffer_ = std::move(bigger);
    }
    unsigned char* at = buffer_.bytes.get() + size_;
    size_ += n;
    return at;
  }
  unsigned char* data() { return buffer_.bytes.get(); }
  std::size_t size() const { return size_; }
  buffer_pool::Buffer release() { return std::move(buffer_); }

 private:
  buffer_pool::Buffer buffer_;
  std::size_t size_ = 0;
};

}  // namespace

void SpanSource::read(unsigned char* destination, std::size_t n) {
  if (n > size_ - pos_) {
    malformed("truncated message: " + std::to_string(n) + " bytes needed at offset " + std::to_string(pos_) + ", " +
              std::to_string(size_ - pos_) + " remain");
  }
  std::memcpy(destination, data_ + pos_, n);
  pos_ += n;
}

Message MessageReader::read(ByteSource& source) const {
  unsigned char head[header_size];
  source.read(head, header_size);
  Message message;
  message.header = decode_header(head);
  const MessageHeader first = message.header;
  if (first.type == MsgType::Fragment) {
    malformed("GIOP Fragment without a message to continue");
  }
  auto check_limit = [&](std::size_t total) {
    if (total > max_message_size_) {
      throw CORBA_IMP_LIMIT(describe(first) + " of " + std::to_string(total) +
                                " bytes exceeds the message size limit of " + std::to_string(max_message_size_) +
                                " bytes (-ORBmaxMessageSize)",
                            CORBA_COMPLETED_MAYBE);
    }
  };
  check_limit(header_size + std::size_t{first.body_size});

  MessageBuffer buffer(header_size + std::size_t{first.body_size});
  std::memcpy(buffer.append(header_size, max_message_size_), head, header_size);
  source.read(buffer.append(first.body_size, max_message_size_), first.body_size);

  if (first.more_fragments) {
    const bool fragmentable = first.type == MsgType::Request || first.type == MsgType::Reply ||
                              (first.minor >= 2 && (first.type == MsgType::LocateRequest ||
                                                    first.type == MsgType::LocateReply));
    if (!fragmentable) {
      malformed(describe(first) + " cannot be fragmented");
    }
    // From 1.2 on every fragment repeats the request id the message starts with.
    const bool with_request_id = first.minor >= 2;
    if (with_request_id && first.body_size < 4) {
      malformed(describe(first) + " fragment of " + std::to_string(first.body_size) + " bytes has no request id");
    }
    const CORBA_ULong request_id = with_request_id ? load_ulong(buffer.data() + header_size, first.little_endian) : 0;
    bool more = true;
    while (more) {
      source.read(head, header_size);
      const MessageHeader next = decode_header(head);
      if (next.type != MsgType::Fragment) {
        malformed("expected a GIOP Fragment continuing the " + describe(first) + ", got " + describe(next));
      }
      if (next.minor != first.minor || next.little_endian != first.little_endian) {
        malformed("GIOP Fragment of version 1." + std::to_string(next.minor) + (next.little_endian ? " LE" : " BE") +
                  " continues a " + describe(first) + (first.little_endian ? " LE" : " BE"));
      }
      std::size_t data_size = next.body_size;
      if (with_request_id) {
        if (data_size < 4) {
          malformed("GIOP 1.2 Fragment of " + std::to_string(data_size) + " bytes has no request id");
        }
        unsigned char id_bytes[4];
        source.read(id_bytes, 4);
        const CORBA_ULong fragment_id = load_ulong(id_bytes, next.little_endian);
        if (fragment_id != request_id) {
          malformed("GIOP Fragment for request id " + std::to_string(fragment_id) + " while joining request id " +
                    std::to_string(request_id));
        }
        data_size -= 4;
      }
      check_limit(buffer.size() + data_size);
      source.read(buffer.append(data_size, max_message_size_), data_size);
      ++message.fragments;
      more = next.more_fragments;
    }
    // The joined message reads as one unfragmented message of the whole size.
    mark_joined(buffer.data(), static_cast<CORBA_ULong>(buffer.size() - header_size));
    message.header.more_fragments = false;
    message.header.body_size = static_cast<CORBA_ULong>(buffer.size() - header_size);
  }
  message.size = buffer.size();
  buffer_pool::Buffer whole = buffer.release();
  message.bytes = std::move(whole.bytes);
  message.capacity = whole.capacity;
  return message;
}

}  // namespace orb::giop
