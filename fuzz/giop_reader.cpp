// The GIOP message reader over a byte span, as the client reads a connection: whole
// messages with fragments joined and a size limit, then each Reply or LocateReply
// header and the body that _invoke reads for its status (exception bodies, forward
// references, an addressing disposition). Each message is also read as it arrives,
// as a large reply is, and read to its end: it must be taken exactly when the whole
// read takes it.
#include <algorithm>
#include <memory>
#include <optional>

#include "fuzz/exception_replies.h"
#include "fuzz/fuzz_support.h"
#include "orb/transport/message_reader.h"
#include "orb/transport/received_message.h"
#include "orb/wire/ior.h"

namespace fuzz {
namespace {
namespace giop = orb::giop;

// Small enough that the limit is reached by what the fuzzer builds, large enough for
// the biggest seed.
constexpr std::size_t message_limit = 256 * 1024;
// Messages per input read at most; every message takes at least its header.
constexpr int messages_per_input = 64;

std::string forward_target(ORBistream& in) {
  const orb::Ior ior = orb::read_ior(in);
  if (ior.is_nil()) return "forward to nil";
  return "forward to " + (ior.iiop_profiles().empty() ? std::string("no IIOP profile") : ior.iiop_profiles().front()->endpoint());
}

std::string addressing_disposition(ORBistream& in) {
  CORBA_Short disposition = 0;
  in >> disposition;
  return "addressing disposition " + std::to_string(disposition);
}

std::string reply_body(ORBistream& in, std::uint8_t minor) {
  const giop::ReplyHeader header = giop::read_reply_header(in, minor);
  if (minor >= 2) require(in.position() % 8 == 0 || in.remaining() == 0, "Reply 1.2: body not 8-aligned");
  const std::string status = giop::to_string(header.status);
  switch (header.status) {
    case giop::ReplyStatus::NoException:
      return status;
    case giop::ReplyStatus::UserException:
      return status + " " + decode_user_exception_reply(in);
    case giop::ReplyStatus::SystemException:
      return status + " " + decode_system_exception_reply(in);
    case giop::ReplyStatus::LocationForward:
    case giop::ReplyStatus::LocationForwardPerm:
      return status + " " + forward_target(in);
    case giop::ReplyStatus::NeedsAddressingMode:
      return status + " " + addressing_disposition(in);
  }
  throw InvariantBroken("read_reply_header returned status " + std::to_string(static_cast<int>(header.status)));
}

std::string locate_reply_body(ORBistream& in, std::uint8_t minor) {
  const giop::LocateReplyHeader header = giop::read_locate_reply_header(in, minor);
  switch (header.status) {
    case giop::LocateStatus::UnknownObject:
      return "UNKNOWN_OBJECT";
    case giop::LocateStatus::ObjectHere:
      return "OBJECT_HERE";
    case giop::LocateStatus::ObjectForward:
    case giop::LocateStatus::ObjectForwardPerm:
      return forward_target(in);
    case giop::LocateStatus::LocSystemException:
      return decode_system_exception_reply(in);
    case giop::LocateStatus::LocNeedsAddressingMode:
      return addressing_disposition(in);
  }
  throw InvariantBroken("read_locate_reply_header returned status " +
                        std::to_string(static_cast<int>(header.status)));
}

// A joined message must read as one unfragmented message of exactly its size.
void check_message(const giop::Message& message) {
  require(message.size == giop::header_size + std::size_t{message.header.body_size},
          "Message: size and header body size disagree");
  require(message.size <= message_limit, "Message: larger than the reader's limit");
  const giop::MessageHeader rewritten = giop::decode_header(message.bytes.get());
  require(!rewritten.more_fragments && !message.header.more_fragments, "Message: still flagged as fragmented");
  require(rewritten.body_size == message.header.body_size && rewritten.type == message.header.type &&
              rewritten.minor == message.header.minor && rewritten.little_endian == message.header.little_endian,
          "Message: its header bytes disagree with its decoded header");
  require(message.header.type != giop::MsgType::Fragment, "Message: a Fragment returned as a message");
  require(message.fragments >= 1, "Message: made of no fragment");
}

// The message the reader should have made of the `size` bytes it consumed: the first
// message's header and body, then the data of every Fragment after its header (and,
// from GIOP 1.2 on, after its request id), with the header rewritten as unfragmented.
void check_joined(const giop::Message& message, const std::uint8_t* consumed, std::size_t size) {
  const bool with_request_id = message.header.minor >= 2;
  std::vector<std::uint8_t> expected;
  int fragments = 0;
  for (std::size_t at = 0; at < size; ++fragments) {
    const giop::MessageHeader h = giop::decode_header(consumed + at);
    const std::size_t skip = at == 0 ? 0 : giop::header_size + (with_request_id ? 4 : 0);
    const std::size_t end = at + giop::header_size + h.body_size;
    require(end <= size && at + skip <= end, "Message: consumed bytes do not end with a whole message");
    expected.insert(expected.end(), consumed + at + skip, consumed + end);
    at = end;
  }
  require(fragments == message.fragments, "Message: joined " + std::to_string(message.fragments) +
                                              " messages, the bytes it took hold " + std::to_string(fragments));
  require(expected.size() == message.size, "Message: joined size differs from the fragments' data");
  require(std::equal(expected.begin() + giop::header_size, expected.end(), message.bytes.get() + giop::header_size),
          "Message: joined body differs from the fragments' data");
  require(std::equal(expected.begin(), expected.begin() + 6, message.bytes.get()) &&
              expected[7] == message.bytes[7] && (expected[6] & ~0x02) == message.bytes[6],
          "Message: header bytes other than the fragment flag and size changed");
}

// A source that reads from a span the caller keeps, so that what was consumed can be
// told after the message reader has let go of its source.
class BorrowedSpan final : public giop::ByteSource {
 public:
  explicit BorrowedSpan(giop::SpanSource& span) : span_(span) {}
  std::size_t read_some(unsigned char* destination, std::size_t at_least, std::size_t at_most) override {
    return span_.read_some(destination, at_least, at_most);
  }

 private:
  giop::SpanSource& span_;
};

// How much of a message is received before the rest is read as it arrives: small, so
// that every input goes the way of a large reply.
constexpr std::size_t arriving_window = 16;

// The message that starts at `data`, read again as a large reply is: as it arrives, a
// few values from its body start, then read_to_end. It must be taken exactly when the
// whole read took it (`whole`, which consumed `whole_consumed` bytes), and then have
// consumed the same bytes in the same number of fragments.
void check_read_as_it_arrives(const giop::MessageReader& reader, const std::uint8_t* data, std::size_t size,
                              const std::optional<giop::Message>& whole, std::size_t whole_consumed) {
  giop::SpanSource span(data, size);
  const std::size_t values = size == 0 ? 0 : data[size / 2] % 32;
  bool taken = false;
  int fragments = 0;
  try {
    orb::ReceivedMessage message(std::make_unique<BorrowedSpan>(span), reader, arriving_window);
    message.seek(giop::header_size);
    for (std::size_t i = 0; i < values && message.remaining() >= 4; ++i) {
      CORBA_ULong value = 0;
      try {
        message >> value;
      } catch (const CORBA_Exception&) {
        return;  // a fragment refused on the way: the reader's state is the refusal's
      }
    }
    message.read_to_end();
    require(!message.arriving(), "read_to_end: the message is still arriving");
    fragments = message.fragments();
    taken = true;
  } catch (const CORBA_Exception&) {
  }
  require(taken == whole.has_value(), std::string("read as it arrives, the message was ") +
                                          (taken ? "taken" : "refused") + "; read whole, " +
                                          (whole ? "taken" : "refused"));
  if (taken) {
    require(size - span.remaining() == whole_consumed, "read as it arrives, the message took " +
                                                           std::to_string(size - span.remaining()) +
                                                           " bytes; read whole, " + std::to_string(whole_consumed));
    require(fragments == whole->fragments, "read as it arrives, the message came in " + std::to_string(fragments) +
                                               " fragments; read whole, " + std::to_string(whole->fragments));
  }
}

std::string message_body(const giop::Message& message) {
  const giop::MessageHeader& h = message.header;
  // The dump's code is the same for every row: the first rows are enough.
  (void)giop::hex_dump(message.bytes.get(), std::min<std::size_t>(message.size, 1024));
  ORBistream in(message.bytes.get(), message.size, h.little_endian);
  in.seek(giop::header_size);
  switch (h.type) {
    case giop::MsgType::Reply:
      return reply_body(in, h.minor);
    case giop::MsgType::LocateReply:
      return "LocateReply " + locate_reply_body(in, h.minor);
    default:
      return giop::to_string(h.type);
  }
}
}  // namespace

std::string giop_reader(const std::uint8_t* data, std::size_t size) {
  orb::Limits limits;
  limits.max_message_size = message_limit;
  const giop::MessageReader reader(limits);
  giop::SpanSource source(data, size);
  std::string account;
  for (int i = 0; i < messages_per_input && source.remaining() > 0; ++i) {
    std::optional<giop::Message> message;
    const std::size_t start = size - source.remaining();
    append(account, outcome_of([&] {
             message = reader.read(source);
             return std::string("message");
           }));
    check_read_as_it_arrives(reader, data + start, size - start, message, size - source.remaining() - start);
    if (!message) break;  // the stream is out of step after a refused message
    check_message(*message);
    check_joined(*message, data + start, size - source.remaining() - start);
    append(account, outcome_of([&] { return message_body(*message); }));
  }
  return account;
}
}  // namespace fuzz
