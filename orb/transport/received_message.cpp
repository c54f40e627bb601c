#include "orb/transport/received_message.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orb/wire/exceptions.h"

namespace orb {
namespace {
// Room taken for the window at a time when small reads outrun it.
constexpr std::size_t chunk_size = 64 * 1024;
}  // namespace

ReceivedMessage::ReceivedMessage(ConnectionPool::Lease connection, const giop::MessageReader& reader,
                                 const Deadline& deadline)
    : ORBistream(true), connection_(std::move(connection)), source_((*connection_)->byte_source(deadline)) {
  begin(reader, whole_message_size);
}

ReceivedMessage::ReceivedMessage(std::unique_ptr<giop::ByteSource> source, const giop::MessageReader& reader,
                                 std::size_t whole_up_to)
    : ORBistream(true), source_(std::move(source)) {
  begin(reader, whole_up_to);
}

ReceivedMessage::ReceivedMessage(giop::Message whole, std::size_t position) : ORBistream(true) {
  hold(std::move(whole));
  seek(position);
}

void ReceivedMessage::begin(const giop::MessageReader& reader, std::size_t whole_up_to) {
  giop::MessageReader::Start start = reader.begin(*source_, whole_up_to);
  tail_ = std::move(start.tail);
  hold(std::move(start.head));
  settle();
}

void ReceivedMessage::hold(giop::Message head) {
  header_ = head.header;
  little_endian(header_.little_endian);
  fragments_ = head.fragments;
  chunks_.push_back(Chunk{std::move(head.bytes), head.capacity, head.size});
  set_window(chunks_.front().bytes.get(), head.size, 0);
  set_end(tail_ ? tail_->end_bound() : head.size);
}

ReceivedMessage::~ReceivedMessage() = default;

void ReceivedMessage::accept() {
  accepted_ = true;
  settle();
}

void ReceivedMessage::settle() {
  if (tail_ && !tail_->complete()) {
    return;
  }
  if (tail_) {
    fragments_ = tail_->fragments();
    tail_.reset();
  }
  source_.reset();
  if (accepted_ && connection_) {
    (*connection_).keep();
    connection_.reset();
  }
}

void ReceivedMessage::read_to_end() {
  if (!tail_) {
    return;
  }
  if (!tail_->complete()) {
    // Nothing of the rest is kept: a bounded scratch buffer takes it a piece at a time.
    constexpr std::size_t scratch_size = 16 * 1024;
    const std::unique_ptr<unsigned char[]> scratch(new unsigned char[scratch_size]);
    while (!tail_->complete()) {
      tail_->read(scratch.get(), 1, scratch_size);
    }
  }
  // What the window holds unread is all the stream still has.
  set_end(position() + unread_size());
  settle();
}

void ReceivedMessage::fetch(std::size_t n) {
  if (!tail_ || n <= unread_size()) {
    return;
  }
  const std::size_t at = position();
  const std::size_t carried = unread_size();
  const std::size_t needed = n - carried;
  if (chunks_.back().capacity - chunks_.back().used < needed) {
    // A fresh chunk starting with what is still unread; the old one stays, since what
    // was read from it (a string, an encapsulation) may still be in use.
    Chunk fresh{std::unique_ptr<unsigned char[]>(new unsigned char[std::max(chunk_size, n)]), std::max(chunk_size, n),
                carried};
    std::memcpy(fresh.bytes.get(), unread(), carried);
    chunks_.push_back(std::move(fresh));
  }
  Chunk& chunk = chunks_.back();
  const std::size_t got = tail_->read(chunk.bytes.get() + chunk.used, needed, chunk.capacity - chunk.used);
  chunk.used += got;
  set_window(chunk.bytes.get() + chunk.used - (carried + got), carried + got, at);
  set_end(tail_->end_bound());
  settle();
}

void ReceivedMessage::fetch_into(unsigned char* destination, std::size_t n) {
  if (!tail_) {
    ORBistream::fetch_into(destination, n);
    return;
  }
  const std::size_t at = position();
  const std::size_t got = tail_->read(destination, n, n);
  if (got < n) {
    throw CORBA_MARSHAL(giop::describe(header_) + " ends at offset " + std::to_string(at + got) + ", " +
                            std::to_string(n - got) + " bytes short of an array read from offset " +
                            std::to_string(at),
                        CORBA_COMPLETED_MAYBE);
  }
  Chunk& chunk = chunks_.back();
  set_window(chunk.bytes.get() + chunk.used, 0, at + n);
  set_end(tail_->end_bound());
  settle();
}

}  // namespace orb
