/*
 * Sends GIOP requests over one raw connection and turns the answers into seeds. A call is encoded
 * and sent, its raw reply is recorded, and the same bytes are then parsed to find the body and its
 * status, which decide the further seeds. Offsets are counted from the start of the GIOP message
 * throughout, because CDR alignment depends on them. The recording switch, the request counter and
 * the list of received messages are shared by all requests of a session.
 */
#include "fuzz/seeds/gat_session.h"

#include <stdexcept>

namespace fuzz::seeds {
namespace giop = orb::giop;

namespace {

// Relies on the reference kinds standing next to each other in ReplyValue, from UtilityReport to
// GATComponent. A reference kind placed outside that range would get no ior_cdr seed.
bool is_reference(ReplyValue value) {
  return value >= ReplyValue::UtilityReport && value <= ReplyValue::GATComponent;
}

std::optional<ReplyValue> cape_value(const std::string& repository_id) {
  static const std::pair<const char*, ReplyValue> known[] = {
      {"IDL:CapeBAD_INV_ORDER:1.0", ReplyValue::CapeBadInvOrder},
      {"IDL:CapeBAD_PARAM:1.0", ReplyValue::CapeBadParam},
      {"IDL:CapeIMP_LIMIT:1.0", ReplyValue::CapeImpLimit},
      {"IDL:CapeNO_IMPLEMENT:1.0", ReplyValue::CapeNoImplement},
      {"IDL:CapeNO_CONVERGE:1.0", ReplyValue::CapeNoConverge},
      {"IDL:CapeUNKNOWN:1.0", ReplyValue::CapeUnknown}};
  for (const auto& [id, value] : known) {
    if (repository_id == id) return value;
  }
  return std::nullopt;
}

// The first IIOP profile: where requests to `target` go.
giop::Target target_of(const orb::Ior& ior) {
  const std::size_t first = ior.next_iiop();
  if (first < ior.profiles.size()) {
    // The Target is given the address of `ior`, so the reference must outlive it.
    return giop::Target{&ior, first};
  }
  throw std::runtime_error("reference to " + ior.type_id + " has no IIOP profile");
}
}  // namespace

ORBistream Reply::body() const {
  // The reader spans the whole message and then seeks, instead of starting at the body, so that
  // its alignment is still counted from the message start.
  ORBistream in(message.bytes.get(), message.size, message.header.little_endian);
  in.seek(body_offset);
  return in;
}

orb::Ior Reply::reference(const std::string& operation) const {
  if (header.status != giop::ReplyStatus::NoException) {
    throw std::runtime_error(operation + " answered " + giop::to_string(header.status) + " instead of a reference");
  }
  // The status was checked first because an exception body would otherwise be read as an IOR.
  ORBistream in = body();
  orb::Ior ior = orb::read_ior(in);
  if (ior.is_nil()) throw std::runtime_error(operation + " answered a nil reference");
  return ior;
}

GatSession::GatSession(RawGiopClient& client, std::uint8_t giop_minor, SeedCorpus& corpus, std::string label)
    : client_(client), giop_minor_(giop_minor), corpus_(corpus), label_(std::move(label)) {}

std::vector<std::uint8_t> GatSession::exchange(const ORBostream& request, const std::string& name) {
  client_.send(request);
  std::vector<std::uint8_t> raw = client_.receive();
  // With recording off, the message also stays out of received_ and so out of the conversation
  // seed.
  if (recording_) {
    corpus_.add("giop_reader", label_ + "_" + name, raw);
    received_.push_back(raw);
  }
  return raw;
}

Reply GatSession::call(const orb::Ior& target, const std::string& operation, std::optional<ReplyValue> result,
                       const WriteArguments& write_arguments) {
  const giop::Target where = target_of(target);
  giop::RequestHeader header;
  header.minor = giop_minor_;
  // locate draws from the same counter, so calls and locate requests of one session get different
  // ids.
  header.request_id = next_request_id_++;
  header.response_expected = true;
  header.operation = operation.c_str();
  // Code sets are negotiated from GIOP 1.1 on, and only with a profile that advertises its own.
  if (giop_minor_ >= 1 && where.profile().code_sets) {
    header.code_sets = giop::negotiate_code_sets(*where.profile().code_sets);
  }
  ORBostream request;
  const giop::RequestLayout layout = giop::write_request(request, header, where);
  if (write_arguments) write_arguments(request);
  // As the ORB sends it: no body alignment padding before no arguments.
  if (request.size() == layout.arguments_offset) request.truncate(layout.header_end);
  // The size can be filled in only now, after the arguments are written and unused padding is cut
  // off.
  giop::patch_message_size(request);

  const std::vector<std::uint8_t> raw = exchange(request, operation);
  // exchange has already handed the raw bytes to the corpus, so with recording on a reply rejected
  // from here on still leaves its giop_reader seed.
  giop::SpanSource source(raw.data(), raw.size());
  Reply reply;
  reply.message = giop::MessageReader(orb::Limits{}).read(source);
  if (reply.message.header.type != giop::MsgType::Reply) {
    throw std::runtime_error(operation + ": the server sent a " + giop::to_string(reply.message.header.type));
  }
  ORBistream in(reply.message.bytes.get(), reply.message.size, reply.message.header.little_endian);
  in.seek(giop::header_size);
  reply.header = giop::read_reply_header(in, reply.message.header.minor);
  // The body begins where the reply header ended; Reply::body and both record methods depend on
  // this position.
  reply.body_offset = in.position();
  if (recording_) record_reply(reply, operation, result);
  return reply;
}

void GatSession::record_reply(const Reply& reply, const std::string& name, std::optional<ReplyValue> result) {
  const bool little_endian = reply.message.header.little_endian;
  const std::uint8_t* body = reply.message.bytes.get() + reply.body_offset;
  const std::size_t body_size = reply.message.size - reply.body_offset;
  // `skip` moves the start of the data and the stated offset together, so the layout octet still
  // matches the alignment of the remaining bytes. With a body at 24 and a skip of 28 the offset is
  // 52, stored as 52 % 8 = 4. A skip beyond body_size would wrap the unsigned size.
  const auto add_value = [&](ReplyValue value, std::size_t skip, const std::string& suffix) {
    corpus_.add("reply_values", label_ + "_" + name + suffix,
                reply_values_input(value, little_endian, reply.body_offset + skip, body + skip, body_size - skip));
  };
  switch (reply.header.status) {
    case giop::ReplyStatus::NoException:
      if (result) add_value(*result, 0, "");
      if (result && is_reference(*result)) record_reference(reply, name);
      break;
    case giop::ReplyStatus::UserException: {
      add_value(ReplyValue::UserExceptionReply, 0, "_user_exception");
      ORBistream in = reply.body();
      // Reading the id leaves the reader at the exception's members. Its position counts from the
      // message start, hence the subtraction of body_offset below.
      const std::string id = in.read_string();
      if (const std::optional<ReplyValue> cape = cape_value(id)) {
        add_value(*cape, in.position() - reply.body_offset, "_members");
      }
      break;
    }
    case giop::ReplyStatus::SystemException:
      add_value(ReplyValue::SystemExceptionReply, 0, "_system_exception");
      break;
    case giop::ReplyStatus::LocationForward:
    case giop::ReplyStatus::LocationForwardPerm:
      // The body of a forward is itself an IOR, whatever result the operation was expected to
      // return.
      record_reference(reply, name + "_forward");
      break;
    case giop::ReplyStatus::NeedsAddressingMode:
      break;
  }
}

// An encapsulation holding the reference as the server wrote it: byte-order octet,
// padding to 4 (where the body had it aligned), then the IOR's bytes.
void GatSession::record_reference(const Reply& reply, const std::string& name) {
  // Padding to 4 is enough, because an IOR in CDR has no field that needs a wider boundary. The
  // four bytes take the place of everything before the body.
  std::vector<std::uint8_t> encapsulation{static_cast<std::uint8_t>(reply.message.header.little_endian ? 1 : 0), 0,
                                          0, 0};
  encapsulation.insert(encapsulation.end(), reply.message.bytes.get() + reply.body_offset,
                       reply.message.bytes.get() + reply.message.size);
  corpus_.add("ior_cdr", label_ + "_" + name, encapsulation);
}

void GatSession::locate(const orb::Ior& target, const std::string& name) {
  const giop::Target where = target_of(target);
  ORBostream request;
  // The request carries the object key alone, and its reply is recorded without being decoded
  // here.
  giop::write_locate_request(request, giop_minor_, next_request_id_++, giop::Addressing::Key, where);
  (void)exchange(request, "LocateRequest_" + name);
}

void GatSession::record_conversation(std::size_t max_bytes) {
  std::vector<std::uint8_t> stream;
  for (const std::vector<std::uint8_t>& message : received_) {
    // A message that does not fit is passed over whole, and later ones are still tried. With a
    // limit of 100 and sizes 60, 50 and 30, the seed holds the first and third, 90 bytes.
    if (stream.size() + message.size() > max_bytes) continue;
    stream.insert(stream.end(), message.begin(), message.end());
  }
  corpus_.add("giop_reader", label_ + "_conversation", stream);
}
}  // namespace fuzz::seeds
