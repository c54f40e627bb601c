// GIOP 1.0, 1.1 and 1.2 messages (CORBA 3, chapter 15.4), as a client writes and reads them.
//
// - Message header: "GIOP", version, flags (1.0: the byte-order boolean; 1.1 and later:
//   bit 0 byte order, bit 1 more fragments), message type, body size.
// - Request header of each version, written so that the arguments always start on an
//   8-byte boundary of the message: 1.2 aligns the body to 8 anyway; for 1.0 and 1.1
//   the requesting_principal octet sequence is padded to get there. A request can then
//   be re-addressed (LOCATION_FORWARD, NEEDS_ADDRESSING_MODE) by writing a new header
//   and copying the argument bytes unchanged.
// - Reply and LocateReply headers; incoming service contexts are skipped.
//
// Malformed input raises CORBA_MARSHAL with a detail naming the field and offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orb/wire/cdr.h"
#include "orb/wire/ior.h"

namespace orb::giop {

constexpr std::size_t header_size = 12;
constexpr std::uint8_t major_version = 1;
constexpr std::uint8_t max_minor_version = 2;

enum class MsgType : std::uint8_t {
  Request = 0,
  Reply = 1,
  CancelRequest = 2,
  LocateRequest = 3,
  LocateReply = 4,
  CloseConnection = 5,
  MessageError = 6,
  Fragment = 7,
};
const char* to_string(MsgType type);

enum class ReplyStatus : CORBA_ULong {
  NoException = 0,
  UserException = 1,
  SystemException = 2,
  LocationForward = 3,
  LocationForwardPerm = 4,
  NeedsAddressingMode = 5,
};
const char* to_string(ReplyStatus status);

enum class LocateStatus : CORBA_ULong {
  UnknownObject = 0,
  ObjectHere = 1,
  ObjectForward = 2,
  ObjectForwardPerm = 3,
  LocSystemException = 4,
  LocNeedsAddressingMode = 5,
};

// GIOP 1.2 TargetAddress discriminators.
enum class Addressing : CORBA_Short {
  Key = 0,
  Profile = 1,
  Reference = 2,
};

constexpr CORBA_ULong service_context_code_sets = 1;

struct MessageHeader {
  std::uint8_t minor = 0;
  bool little_endian = false;
  bool more_fragments = false;
  MsgType type = MsgType::Request;
  CORBA_ULong body_size = 0;
};

// Checks and decodes the 12 header bytes at `bytes`.
MessageHeader decode_header(const unsigned char* bytes);
// "GIOP 1.2 Reply", for error details.
std::string describe(const MessageHeader& header);
// Rewrites the 12 header bytes at `header` as those of one unfragmented message of
// `body_size` bytes (after fragments were joined behind them).
void mark_joined(unsigned char* header, CORBA_ULong body_size);

// An unsigned long in the given byte order, outside any CDR stream.
CORBA_ULong load_ulong(const unsigned char* p, bool little_endian);
void store_ulong(unsigned char* p, CORBA_ULong v, bool little_endian);

// The char and wchar transmission code sets a request announces.
struct CodeSetContext {
  CORBA_ULong char_data = 0;
  CORBA_ULong wchar_data = 0;
};
// What a client announces for a server with these code sets: ISO-8859-1 for char when
// the server takes it, UTF-16 for wchar when it takes it, else the server's native sets.
CodeSetContext negotiate_code_sets(const CodeSetsInfo& server);

// Where a request goes: the IOR and which of its profiles.
struct Target {
  const Ior* ior = nullptr;
  std::size_t profile_index = 0;  // into ior->profiles, an IIOP profile

  const IiopProfile& profile() const { return *ior->profiles.at(profile_index).iiop; }
};

struct RequestHeader {
  std::uint8_t minor = 2;
  CORBA_ULong request_id = 0;
  bool response_expected = true;
  const char* operation = "";
  Addressing addressing = Addressing::Key;  // 1.2 only; 1.0 and 1.1 always send the key
  std::optional<CodeSetContext> code_sets;
};

// Where a written request header ends and its arguments begin (a multiple of 8). They
// differ by GIOP 1.2's body alignment, which a request without arguments leaves out.
struct RequestLayout {
  std::size_t header_end = 0;
  std::size_t arguments_offset = 0;
};
// Writes the message header (size 0 until patch_message_size) and the request header
// into an empty stream, padded up to the arguments.
RequestLayout write_request(ORBostream& out, const RequestHeader& header, const Target& target);
// Same for a LocateRequest; the message is complete when this returns.
void write_locate_request(ORBostream& out, std::uint8_t minor, CORBA_ULong request_id, Addressing addressing,
                          const Target& target);
// Writes the body size of a complete message into its header.
void patch_message_size(ORBostream& message);

struct ReplyHeader {
  CORBA_ULong request_id = 0;
  ReplyStatus status = ReplyStatus::NoException;
};
// Reads a Reply header of GIOP 1.`minor` from `in`, positioned just after the message
// header; leaves `in` at the reply body (8-aligned in 1.2).
ReplyHeader read_reply_header(ORBistream& in, std::uint8_t minor);

struct LocateReplyHeader {
  CORBA_ULong request_id = 0;
  LocateStatus status = LocateStatus::UnknownObject;
};
LocateReplyHeader read_locate_reply_header(ORBistream& in, std::uint8_t minor);

// "GIOP 1.2 Reply, 48 bytes" and a hex dump with printable characters, for tracing.
std::string hex_dump(const unsigned char* data, std::size_t size);

}  // namespace orb::giop
