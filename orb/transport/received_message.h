// A received GIOP message as a CDR stream: whole, or still arriving on its connection.
//
// - A message of up to `whole_message_size` bytes is received whole before it is read,
//   as every small reply is, and its connection is free as soon as it is accepted.
// - A larger one is read as it arrives. The stream keeps a window of what it has
//   received and takes more from the connection when a read needs it; a bulk array
//   (the values of a large sequence) goes from the connection straight into the
//   caller's storage: one allocation of the payload's size, and no copy of it beyond
//   the kernel's. Fragments are followed as the message reader checks them; the other
//   byte order is swapped in place.
// - The length check of an arriving message answers against its size from the header,
//   or, while fragments are still to come, against the message size limit: a count is
//   always bounded before anything is allocated for it.
// - Bytes once received stay where they are for the stream's lifetime, so strings and
//   encapsulations read from it stay valid.
//
// The stream holds the connection it reads from. Once accepted (it is the reply the
// request waits for) the connection goes back to the pool as soon as the message has
// been read to its end; a stream given up before that closes the connection, since the
// rest of the message is still on it. Whoever takes a reply's values calls
// read_to_end once they are read: until the last fragment is in, the reply has not
// arrived, and what was decoded from its start must not count as an answer.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "orb/transport/connection_pool.h"
#include "orb/transport/message_reader.h"
#include "orb/wire/cdr.h"

namespace orb {

class ReceivedMessage : public ORBistream {
 public:
  static constexpr std::size_t whole_message_size = 64 * 1024;

  // Receives the next message on `connection`, each wait bounded by `deadline`.
  ReceivedMessage(ConnectionPool::Lease connection, const giop::MessageReader& reader, const Deadline& deadline);
  // Reads the next message from `source`, read as it arrives beyond `whole_up_to`
  // bytes (crafted bytes in tests, fuzzing).
  ReceivedMessage(std::unique_ptr<giop::ByteSource> source, const giop::MessageReader& reader,
                  std::size_t whole_up_to);
  // A message already in memory, positioned at `position`.
  ReceivedMessage(giop::Message whole, std::size_t position);
  ~ReceivedMessage() override;

  const giop::MessageHeader& header() const { return header_; }
  // Part of the message is still on the connection.
  bool arriving() const { return tail_ != nullptr; }
  // How many GIOP messages it came in, so far.
  int fragments() const { return tail_ ? tail_->fragments() : fragments_; }
  // The message is the reply awaited: its connection may serve the next request once
  // all of the message has been read (at once, for a message received whole).
  void accept();
  // The rest of the message, received and dropped (see ORBistream::read_to_end); the
  // connection is then free for the next request.
  void read_to_end() override;

 protected:
  void fetch(std::size_t n) override;
  void fetch_into(unsigned char* destination, std::size_t n) override;

 private:
  struct Chunk {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  void begin(const giop::MessageReader& reader, std::size_t whole_up_to);
  void hold(giop::Message head);
  // Once the last byte has been received: drops the reader and, when accepted, gives
  // the connection back.
  void settle();

  giop::MessageHeader header_;
  std::optional<ConnectionPool::Lease> connection_;
  std::unique_ptr<giop::ByteSource> source_;
  std::unique_ptr<giop::MessageTail> tail_;
  // The first holds the message's start; the window always ends where the last one's
  // used bytes end.
  std::vector<Chunk> chunks_;
  int fragments_ = 1;
  bool accepted_ = false;
};

}  // namespace orb
