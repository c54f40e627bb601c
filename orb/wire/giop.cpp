// GIOP message encoding and decoding for the client side.
#include "orb/wire/giop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "orb/wire/encapsulation.h"
#include "orb/wire/exceptions.h"

namespace orb::giop {
namespace {
constexpr unsigned char magic[4] = {'G', 'I', 'O', 'P'};
constexpr unsigned char flag_little_endian = 0x01;
constexpr unsigned char flag_more_fragments = 0x02;

// Completion is MAYBE because a message that cannot be decoded leaves it open whether the server
// has already run the operation.
[[noreturn]] void malformed(const std::string& what) { throw CORBA_MARSHAL(what, CORBA_COMPLETED_MAYBE); }

// The stream has to be empty because the header's fields are found by absolute offset later on:
// patch_message_size writes the size at byte 8. CDR alignment, and with it the 8-byte boundary for
// the arguments, also counts from the first byte of the message. The size stays zero until it is
// patched.
void write_message_header(ORBostream& out, std::uint8_t minor, MsgType type) {
  if (out.size() != 0) {
    throw CORBA_INTERNAL("GIOP message header written into a stream that is not empty");
  }
  unsigned char* h = out.grow(header_size);
  std::memcpy(h, magic, sizeof magic);
  h[4] = major_version;
  h[5] = minor;
  // Only the byte-order bit is ever set here, so each message is announced as complete in one
  // piece. In GIOP 1.0 the same value serves as the byte-order boolean.
  h[6] = out.little_endian() ? flag_little_endian : 0;
  h[7] = static_cast<unsigned char>(type);
  std::memset(h + 8, 0, 4);
}

// Without code sets the list is still written, as a count of zero, since the receiver expects the
// count in any case. Otherwise it holds one entry, whose data is an encapsulation in the byte
// order of the surrounding message.
void write_service_contexts(ORBostream& out, const std::optional<CodeSetContext>& code_sets) {
  if (!code_sets) {
    out << CORBA_ULong{0};
    return;
  }
  out << CORBA_ULong{1} << service_context_code_sets;
  EncapsulationStream encapsulation(out.little_endian());
  encapsulation << code_sets->char_data << code_sets->wchar_data;
  out.write_encapsulation(encapsulation);
}

// The discriminator tells the server which form follows: the bare object key, one tagged profile,
// or the whole IOR with the index of the profile in use. An index outside the profile list makes
// at() throw std::out_of_range.
void write_target_address(ORBostream& out, Addressing addressing, const Target& target) {
  out << static_cast<CORBA_Short>(addressing);
  switch (addressing) {
    case Addressing::Key:
      write_octet_sequence(out, target.profile().object_key);
      break;
    case Addressing::Profile: {
      const TaggedProfile& profile = target.ior->profiles.at(target.profile_index);
      out << profile.tag;
      write_octet_sequence(out, profile.encapsulation());
      break;
    }
    case Addressing::Reference:
      out << static_cast<CORBA_ULong>(target.profile_index);
      write_ior(out, *target.ior);
      break;
  }
}

// A requesting_principal nobody reads, sized so that what follows starts 8-aligned.
void write_aligning_principal(ORBostream& out) {
  // Aligning first makes size() the true offset of the length field, so the data begins exactly 4
  // bytes later. With size 48 the data would start at 52 and gets 4 padding bytes, ending at 56.
  // With size 52 it starts at 56 and gets none; the outer remainder turns that 8 into 0.
  out.align(4);
  const std::size_t data_start = out.size() + 4;
  const auto padding = static_cast<CORBA_ULong>((8 - data_start % 8) % 8);
  out << padding;
  std::memset(out.grow(padding), 0, padding);
}

void skip_service_contexts(ORBistream& in) {
  CORBA_ULong count = 0;
  in >> count;
  // An entry takes at least 8 bytes, its id and its length, so an impossible count fails here
  // instead of after a long run through the loop.
  if (!in.check_length(count, 8)) {
    malformed("service context list of " + std::to_string(count) + " entries at offset " +
              std::to_string(in.position()) + " does not fit in the message");
  }
  for (CORBA_ULong i = 0; i < count; ++i) {
    CORBA_ULong id = 0;
    CORBA_ULong length = 0;
    in >> id >> length;
    // Comparing with the bytes that remain keeps the seek below inside the message and avoids an
    // overflowing sum of position and length.
    if (length > in.remaining()) {
      malformed("service context " + std::to_string(id) + " of " + std::to_string(length) + " bytes at offset " +
                std::to_string(in.position()) + " runs past the message end");
    }
    // The seek may end on an unaligned offset. The next id is read with CDR alignment, so data of
    // 5 bytes at offset 24 ends at 29 and the next entry starts at 32.
    in.seek(in.position() + length);
  }
}

bool is_member(CORBA_ULong code_set, const CodeSetComponent& component) {
  return component.native_code_set == code_set ||
         std::find(component.conversion_code_sets.begin(), component.conversion_code_sets.end(), code_set) !=
             component.conversion_code_sets.end();
}

}  // namespace

// Bytes are combined by shifts, so neither the host's byte order nor the alignment of p matters.
// The bytes 00 00 01 00 give 256 in big-endian order and 65536 in little-endian order. Each byte
// is widened before its shift, which keeps a high top byte out of the sign bit of an int.
CORBA_ULong load_ulong(const unsigned char* p, bool little_endian) {
  if (little_endian) {
    return CORBA_ULong{p[0]} | CORBA_ULong{p[1]} << 8 | CORBA_ULong{p[2]} << 16 | CORBA_ULong{p[3]} << 24;
  }
  return CORBA_ULong{p[3]} | CORBA_ULong{p[2]} << 8 | CORBA_ULong{p[1]} << 16 | CORBA_ULong{p[0]} << 24;
}

void store_ulong(unsigned char* p, CORBA_ULong v, bool little_endian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = little_endian ? 8 * i : 8 * (3 - i);
    p[i] = static_cast<unsigned char>(v >> shift);
  }
}

std::string describe(const MessageHeader& h) {
  return std::string("GIOP 1.") + std::to_string(h.minor) + " " + to_string(h.type);
}

// The byte order is taken from the header itself, so the new size is stored the way decode_header
// will read it. Flag bits other than "more fragments" stay as they were.
void mark_joined(unsigned char* header, CORBA_ULong body_size) {
  const bool little_endian = (header[6] & flag_little_endian) != 0;
  header[6] = static_cast<unsigned char>(header[6] & ~flag_more_fragments);
  store_ulong(header + 8, body_size, little_endian);
}

const char* to_string(MsgType type) {
  switch (type) {
    case MsgType::Request: return "Request";
    case MsgType::Reply: return "Reply";
    case MsgType::CancelRequest: return "CancelRequest";
    case MsgType::LocateRequest: return "LocateRequest";
    case MsgType::LocateReply: return "LocateReply";
    case MsgType::CloseConnection: return "CloseConnection";
    case MsgType::MessageError: return "MessageError";
    case MsgType::Fragment: return "Fragment";
  }
  return "unknown message type";
}

const char* to_string(ReplyStatus status) {
  switch (status) {
    case ReplyStatus::NoException: return "NO_EXCEPTION";
    case ReplyStatus::UserException: return "USER_EXCEPTION";
    case ReplyStatus::SystemException: return "SYSTEM_EXCEPTION";
    case ReplyStatus::LocationForward: return "LOCATION_FORWARD";
    case ReplyStatus::LocationForwardPerm: return "LOCATION_FORWARD_PERM";
    case ReplyStatus::NeedsAddressingMode: return "NEEDS_ADDRESSING_MODE";
  }
  return "unknown reply status";
}

// Needs 12 readable bytes. The version is checked before the flags, since it decides what they
// mean, and the flags are decoded before the size, since they give its byte order. The body size
// is returned as announced, with no limit applied.
MessageHeader decode_header(const unsigned char* bytes) {
  if (std::memcmp(bytes, magic, sizeof magic) != 0) {
    char shown[64];
    std::snprintf(shown, sizeof shown, "%02x %02x %02x %02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    malformed(std::string("not a GIOP message: magic bytes ") + shown);
  }
  if (bytes[4] != major_version || bytes[5] > max_minor_version) {
    malformed("unsupported GIOP version " + std::to_string(bytes[4]) + "." + std::to_string(bytes[5]));
  }
  MessageHeader h;
  h.minor = bytes[5];
  const unsigned char flags = bytes[6];
  // Flags of 3 mean little-endian with more fragments to come in 1.1 and 1.2, but are refused in
  // 1.0, where the byte is a boolean. Later versions ignore the bits not tested here.
  if (h.minor == 0) {
    if (flags > 1) {
      malformed("GIOP 1.0 byte order " + std::to_string(flags) + " is neither 0 nor 1");
    }
    h.little_endian = flags == 1;
  } else {
    h.little_endian = (flags & flag_little_endian) != 0;
    h.more_fragments = (flags & flag_more_fragments) != 0;
  }
  const unsigned char type = bytes[7];
  // Checking the range before the cast keeps h.type to the named enumerators. Fragment does not
  // exist in GIOP 1.0, so 6 is the highest type there.
  if (type > static_cast<unsigned char>(MsgType::Fragment) ||
      (h.minor == 0 && type == static_cast<unsigned char>(MsgType::Fragment))) {
    malformed("GIOP 1." + std::to_string(h.minor) + " message type " + std::to_string(type) + " is unknown");
  }
  h.type = static_cast<MsgType>(type);
  h.body_size = load_ulong(bytes + 8, h.little_endian);
  return h;
}

// The two choices are independent of each other. A native set of 0 counts as none stated and gives
// the default. Falling back to the server's native set leaves the conversion to this side.
CodeSetContext negotiate_code_sets(const CodeSetsInfo& server) {
  CodeSetContext chosen;
  if (is_member(CODESET_ISO_8859_1, server.for_char) || server.for_char.native_code_set == 0) {
    chosen.char_data = CODESET_ISO_8859_1;
  } else {
    chosen.char_data = server.for_char.native_code_set;
  }
  if (is_member(CODESET_UTF_16, server.for_wchar) || server.for_wchar.native_code_set == 0) {
    chosen.wchar_data = CODESET_UTF_16;
  } else {
    chosen.wchar_data = server.for_wchar.native_code_set;
  }
  return chosen;
}

// The field order depends on the version: 1.0 and 1.1 put the service contexts first, 1.2 puts
// them last, after the operation. The caller appends the arguments at arguments_offset and then
// calls patch_message_size, as the size is still zero on return.
RequestLayout write_request(ORBostream& out, const RequestHeader& header, const Target& target) {
  RequestLayout layout;
  write_message_header(out, header.minor, MsgType::Request);
  if (header.minor <= 1) {
    // A 1.0 request gets an empty list even when code sets were supplied.
    write_service_contexts(out, header.minor == 1 ? header.code_sets : std::nullopt);
    out << header.request_id << CORBA_Octet{header.response_expected ? CORBA_Octet{1} : CORBA_Octet{0}};
    if (header.minor == 1) {
      std::memset(out.grow(3), 0, 3);
    }
    write_octet_sequence(out, target.profile().object_key);
    out << header.operation;
    write_aligning_principal(out);
    // The padding belongs to the principal, a field of the header, so it has to be sent even
    // without arguments and both offsets in the layout are equal.
    layout.header_end = out.size();
  } else {
    // SYNC_WITH_TARGET (3) for a two-way request, SYNC_NONE (0) for a one-way one.
    out << header.request_id << CORBA_Octet{header.response_expected ? CORBA_Octet{3} : CORBA_Octet{0}};
    std::memset(out.grow(3), 0, 3);
    write_target_address(out, header.addressing, target);
    out << header.operation;
    write_service_contexts(out, header.code_sets);
    // Taken before the alignment so that a request without arguments can end here. A header ending
    // at 61 gives header_end 61 and arguments_offset 64.
    layout.header_end = out.size();
    out.align(8);
  }
  layout.arguments_offset = out.size();
  return layout;
}

void write_locate_request(ORBostream& out, std::uint8_t minor, CORBA_ULong request_id, Addressing addressing,
                          const Target& target) {
  write_message_header(out, minor, MsgType::LocateRequest);
  out << request_id;
  if (minor <= 1) {
    write_octet_sequence(out, target.profile().object_key);
  } else {
    write_target_address(out, addressing, target);
  }
  // A LocateRequest has no body after its header, so its final size is known here.
  patch_message_size(out);
}

void patch_message_size(ORBostream& message) {
  // The first test also protects the subtraction in the second, which would wrap around for a
  // stream shorter than a header. The size field leaves out the 12 header bytes: a stream of 100
  // bytes announces 88.
  if (message.size() < header_size || message.size() - header_size > 0xFFFFFFFFu) {
    throw CORBA_IMP_LIMIT("GIOP message of " + std::to_string(message.size()) + " bytes cannot be sent");
  }
  message.patch_ulong(8, static_cast<CORBA_ULong>(message.size() - header_size));
}

ReplyHeader read_reply_header(ORBistream& in, std::uint8_t minor) {
  ReplyHeader reply;
  CORBA_ULong status = 0;
  // Reading in the order of the wrong version would take the context count for the request id, so
  // minor must be that of the received message.
  if (minor <= 1) {
    skip_service_contexts(in);
    in >> reply.request_id >> status;
  } else {
    in >> reply.request_id >> status;
    skip_service_contexts(in);
    in.align(8);
  }
  if (status > static_cast<CORBA_ULong>(ReplyStatus::NeedsAddressingMode)) {
    malformed("reply status " + std::to_string(status) + " is unknown");
  }
  reply.status = static_cast<ReplyStatus>(status);
  return reply;
}

// Unlike a Reply, a LocateReply carries no service contexts in any version, so the id and the
// status come first throughout.
LocateReplyHeader read_locate_reply_header(ORBistream& in, std::uint8_t minor) {
  LocateReplyHeader reply;
  CORBA_ULong status = 0;
  in >> reply.request_id >> status;
  if (status > static_cast<CORBA_ULong>(LocateStatus::LocNeedsAddressingMode)) {
    malformed("locate status " + std::to_string(status) + " is unknown");
  }
  if (minor >= 2) {
    in.align(8);
  }
  reply.status = static_cast<LocateStatus>(status);
  return reply;
}

std::string hex_dump(const unsigned char* data, std::size_t size) {
  std::string text;
  if (size >= header_size && std::memcmp(data, magic, sizeof magic) == 0) {
    // A header that fails to decode is only labelled as such, so that a broken message can still
    // be dumped.
    try {
      text += describe(decode_header(data));
    } catch (const CORBA_SystemException&) {
      text += "GIOP (malformed header)";
    }
  } else {
    text += "bytes";
  }
  text += ", " + std::to_string(size) + " bytes\n";
  // A full row needs 9 characters for the offset, 48 for the hex column, 2 blanks, 16 for the text
  // and 1 for the line end, 76 in all. Even a 16-digit offset adds only 10, so the unchecked
  // writes through n stay inside the buffer.
  char line[96];
  for (std::size_t row = 0; row < size; row += 16) {
    int n = std::snprintf(line, sizeof line, "  %06zx ", row);
    for (std::size_t i = row; i < row + 16; ++i) {
      // A short last row is filled with three blanks for each absent byte, which keeps its text
      // column in line with the rows above.
      n += i < size ? std::snprintf(line + n, sizeof line - n, " %02x", data[i])
                    : std::snprintf(line + n, sizeof line - n, "   ");
    }
    n += std::snprintf(line + n, sizeof line - n, "  ");
    for (std::size_t i = row; i < row + 16 && i < size; ++i) {
      line[n++] = data[i] >= 0x20 && data[i] < 0x7f ? static_cast<char>(data[i]) : '.';
    }
    line[n++] = '\n';
    // The length is passed explicitly because the characters stored after the last snprintf have
    // overwritten its terminating null.
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace orb::giop
