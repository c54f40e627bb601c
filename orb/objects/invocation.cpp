#include "orb/objects/invocation.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "orb/objects/binding.h"
#include "orb/objects/request.h"
#include "orb/objects/request_timeout.h"
#include "orb/objects/trace.h"
#include "orb/transport/connection_pool.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/giop.h"
#include "safetext/safe_text.h"

namespace orb {
namespace {
CORBA_ULong next_request_id() {
  static std::atomic<CORBA_ULong> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Points the context at the first IIOP profile of `target` from `from` on that this ORB
// may use (under -ORBtlsRequired, TLS ones only); false when there is none.
bool address_profile(RequestContext& request, std::shared_ptr<const Ior> target, std::size_t from) {
  const bool tls_only = request.binding->options().tls.required;
  std::size_t index = target->next_iiop(from);
  while (index < target->profiles.size() && tls_only && !target->profiles[index].iiop->uses_tls()) {
    index = target->next_iiop(index + 1);
  }
  if (index >= target->profiles.size()) {
    return false;
  }
  const IiopProfile& profile = *target->profiles[index].iiop;
  const int profile_minor = profile.major > 1 ? giop::max_minor_version : profile.minor;
  request.profile_index = index;
  request.giop_minor = static_cast<std::uint8_t>(std::clamp(
      std::min(request.binding->options().max_giop_minor, profile_minor), 0, int{giop::max_minor_version}));
  request.addressing = giop::Addressing::Key;
  request.target = std::move(target);
  return true;
}

// Points the context at `target`'s first usable IIOP profile.
void address(RequestContext& request, std::shared_ptr<const Ior> target) {
  if (address_profile(request, target, 0)) {
    return;
  }
  const std::string reference = "the reference" + (target->type_id.empty() ? "" : " to " + safetext::bounded(target->type_id));
  if (const IiopProfile* plain = target->first_iiop()) {
    throw CORBA_NO_PERMISSION("request " + quoted(request.operation) + ": " + reference + " offers only " +
                              safetext::bounded(plain->endpoint()) +
                              " in plain text, which -ORBtlsRequired 1 refuses (no TLS profile)");
  }
  throw CORBA_INV_OBJREF("request " + quoted(request.operation) + ": " + reference + " has no IIOP profile");
}

// The reference a LOCATION_FORWARD names. The server did not execute the request, so
// a body that cannot be taken is completed NO.
Ior read_forward_target(ORBistream& in) {
  try {
    return read_ior(in);
  } catch (CORBA_SystemException& e) {
    e.completed(CORBA_COMPLETED_NO);
    throw;
  }
}

// Whether requests to the context's target announce the client's code sets: the first
// request on each connection (GIOP negotiates them once per connection), or with
// -ORBcodeSetsOncePerConnection 0 every request.
bool announces_code_sets(const RequestContext& request) {
  return request.profile().code_sets && request.giop_minor >= 1;
}
bool code_sets_on_each_request(const RequestContext& request) {
  return !request.binding->options().code_sets_once_per_connection;
}

enum class RequestId { Fresh, Kept };

// Writes the request header for the context's target, with the CodeSets context when
// `code_sets`. A request sent anew (to a forward target, say) takes a fresh request id;
// one rewritten before it was ever sent keeps its own.
giop::RequestLayout write_header(ORBostream& out, RequestContext& request, bool code_sets,
                                 RequestId id = RequestId::Fresh) {
  if (id == RequestId::Fresh) {
    request.request_id = next_request_id();
  }
  const IiopProfile& profile = request.profile();
  giop::RequestHeader header;
  header.minor = request.giop_minor;
  header.request_id = request.request_id;
  header.response_expected = request.response_expected;
  header.operation = request.operation.c_str();
  header.addressing = request.addressing;
  if (code_sets && announces_code_sets(request)) {
    header.code_sets = giop::negotiate_code_sets(*profile.code_sets);
  }
  const giop::Target target{request.target.get(), request.profile_index};
  return giop::write_request(out, header, target);
}

struct Reply {
  std::unique_ptr<CORBA_MarshalInBuffer> in;  // positioned at the body
  giop::ReplyHeader header;
};

class Invocation {
 public:
  explicit Invocation(CORBA_MarshalOutBuffer& request)
      : request_(request),
        context_(request.context()),
        options_(context_.binding->options()),
        reader_(options_.limits),
        deadline_(Deadline::after_ms(request_timeout_ms(options_), request_timeout_option)),
        connect_attempts_(options_.max_connect_attempts) {}

  std::unique_ptr<CORBA_MarshalInBuffer> run();

 private:
  // Sends `message` and waits for the reply to it (none for a one-way request).
  std::optional<Reply> exchange(const ORBostream& message, RequestTrace& trace);
  std::optional<Reply> exchange_on(ConnectionPool::Lease connection, const ORBostream& message,
                                   const Deadline& deadline, RequestTrace& trace);
  // The request again, addressed to the context's (new) target, with the CodeSets
  // context when `code_sets`.
  std::unique_ptr<ORBostream> readdressed(bool code_sets, RequestId id = RequestId::Fresh);
  std::string where() const { return context_.description(); }
  [[noreturn]] void raise_user_exception(CORBA_MarshalInBuffer& reply);
  [[noreturn]] void raise_system_exception(CORBA_MarshalInBuffer& reply);

  CORBA_MarshalOutBuffer& request_;
  RequestContext& context_;
  const Options& options_;
  giop::MessageReader reader_;
  // One deadline and one count of connection attempts for the whole invocation: every
  // profile tried, every forward hop, every re-send.
  const Deadline deadline_;
  ConnectAttempts connect_attempts_;
  bool connect_failed_ = false;
};

std::unique_ptr<CORBA_MarshalInBuffer> Invocation::run() {
  // A request without arguments ends with its header: 1.2's body alignment would be
  // padding before nothing.
  if (request_.size() == context_.arguments_offset && context_.header_end < context_.arguments_offset) {
    request_.truncate(context_.header_end);
  }
  std::unique_ptr<ORBostream> resent;
  for (int hop = 0;;) {
    ORBostream& message = resent ? *resent : request_;
    giop::patch_message_size(message);
    RequestTrace trace(*context_.binding->environment(), context_);
    std::optional<Reply> reply;
    try {
      reply = exchange(message, trace);
    } catch (CORBA_SystemException& e) {
      e.add_context(where());
      trace.finish(e._name());
      // Nobody at this address: the reference's next IIOP profile may name another.
      if (connect_failed_ && connect_attempts_.used_up()) {
        e.add_context(std::to_string(connect_attempts_.made()) +
                      " connection attempts made, the bound per request");
      } else if (connect_failed_ && address_profile(context_, context_.target, context_.profile_index + 1)) {
        connect_failed_ = false;
        resent = readdressed(code_sets_on_each_request(context_));
        continue;
      }
      throw;
    }
    if (!reply) {
      trace.finish("sent (no response expected)");
      return nullptr;
    }
    std::unique_ptr<CORBA_MarshalInBuffer> in = std::move(reply->in);
    if (trace.enabled()) {
      const int fragments = in->fragments();
      trace.finish(std::string(giop::to_string(reply->header.status)) +
                   (fragments > 1 ? " (" + std::to_string(fragments) + " fragments)" : "") +
                   (in->arriving() ? " (read as it arrives)" : ""));
    }
    try {
      switch (reply->header.status) {
        case giop::ReplyStatus::NoException:
          return in;
        case giop::ReplyStatus::UserException:
          raise_user_exception(*in);
        case giop::ReplyStatus::SystemException:
          raise_system_exception(*in);
        case giop::ReplyStatus::LocationForward:
        case giop::ReplyStatus::LocationForwardPerm: {
          auto forward = std::make_shared<const Ior>(read_forward_target(*in));
          if (forward->is_nil()) {
            throw CORBA_INV_OBJREF("LOCATION_FORWARD to a nil reference", CORBA_COMPLETED_NO);
          }
          // Addressed first: a target without an IIOP profile must not become the binding's.
          address(context_, forward);
          context_.binding->forward(std::move(forward));
          break;
        }
        case giop::ReplyStatus::NeedsAddressingMode: {
          CORBA_Short disposition = 0;
          *in >> disposition;
          if (context_.giop_minor < 2 || disposition < 0 || disposition > 2) {
            throw CORBA_MARSHAL("NEEDS_ADDRESSING_MODE with addressing disposition " + std::to_string(disposition) +
                                    " in GIOP 1." + std::to_string(context_.giop_minor),
                                CORBA_COMPLETED_NO);
          }
          context_.addressing = static_cast<giop::Addressing>(disposition);
          break;
        }
      }
    } catch (CORBA_SystemException& e) {
      e.add_context(where());
      throw;
    }
    if (++hop > options_.max_forward_hops) {
      throw CORBA_IMP_LIMIT("more than " + std::to_string(options_.max_forward_hops) +
                                " LOCATION_FORWARD / NEEDS_ADDRESSING_MODE replies for request " +
                                quoted(context_.operation),
                            CORBA_COMPLETED_NO);
    }
    resent = readdressed(code_sets_on_each_request(context_));
  }
}

std::unique_ptr<ORBostream> Invocation::readdressed(bool code_sets, RequestId id) {
  auto out = std::make_unique<ORBostream>(request_.little_endian());
  const giop::RequestLayout layout = write_header(*out, context_, code_sets, id);
  const std::size_t argument_bytes =
      request_.size() > context_.arguments_offset ? request_.size() - context_.arguments_offset : 0;
  if (argument_bytes == 0) {
    out->truncate(layout.header_end);
  } else {
    std::memcpy(out->grow(argument_bytes), request_.data() + context_.arguments_offset, argument_bytes);
  }
  return out;
}

std::optional<Reply> Invocation::exchange(const ORBostream& message, RequestTrace& trace) {
  const IiopProfile& profile = context_.profile();
  for (int attempt = 0;; ++attempt) {
    ConnectionPool::Lease connection = [&] {
      try {
        const TlsContext* tls = profile.uses_tls() ? &context_.binding->environment()->tls() : nullptr;
        const Deadline connect_deadline =
            Deadline::earlier(Deadline::after_ms(options_.connect_timeout_ms, connect_timeout_option), deadline_);
        return connection_pool().acquire(profile.host, profile.transport_port(), connect_deadline, connect_attempts_,
                                         tls);
      } catch (const CORBA_TRANSIENT&) {
        // A forward target that cannot be reached: the next attempt goes to the original.
        context_.binding->reset_forward();
        connect_failed_ = true;
        throw;
      }
    }();
    const bool may_retry = connection.reused() && attempt == 0;
    // Once per connection, requests are written without the CodeSets context; the
    // first on a connection (a new one, or one made again after the peer closed the
    // last) gets it here, under the id it was written with.
    std::unique_ptr<ORBostream> announcing;
    if (!code_sets_on_each_request(context_) && announces_code_sets(context_) &&
        !connection->code_sets_announced()) {
      announcing = readdressed(true, RequestId::Kept);
      giop::patch_message_size(*announcing);
    }
    try {
      return exchange_on(std::move(connection), announcing ? *announcing : message, deadline_, trace);
    } catch (const CORBA_TRANSIENT&) {
      // Raised only when the server cannot have executed the request. On a pooled
      // connection that is the peer closing it while idle: try once on a new one.
      if (!may_retry) {
        throw;
      }
    }
  }
}

std::optional<Reply> Invocation::exchange_on(ConnectionPool::Lease connection, const ORBostream& message,
                                             const Deadline& deadline, RequestTrace& trace) {
  trace.sent(message.data(), message.size());
  connection->send(message.data(), message.size(), deadline);
  if (announces_code_sets(context_)) {
    connection->mark_code_sets_announced();
  }
  if (!context_.response_expected) {
    connection.keep();
    return std::nullopt;
  }
  const std::string endpoint = connection->endpoint();
  auto in = std::make_unique<CORBA_MarshalInBuffer>(std::move(connection), reader_, deadline,
                                                    context_.binding->environment());
  trace.received(in->data(), in->size());
  const giop::MessageHeader& h = in->header();
  switch (h.type) {
    case giop::MsgType::Reply: {
      in->seek(giop::header_size);
      Reply reply;
      reply.header = giop::read_reply_header(*in, h.minor);
      if (reply.header.request_id != context_.request_id) {
        throw CORBA_COMM_FAILURE("reply for request id " + std::to_string(reply.header.request_id) + " from " +
                                     endpoint + " while waiting for request id " +
                                     std::to_string(context_.request_id),
                                 CORBA_COMPLETED_MAYBE);
      }
      in->accept();
      reply.in = std::move(in);
      return reply;
    }
    case giop::MsgType::CloseConnection:
      // An orderly close: the server did not and will not execute the request.
      throw CORBA_TRANSIENT(endpoint + " closed the connection (CloseConnection) before replying",
                            CORBA_COMPLETED_NO);
    case giop::MsgType::MessageError:
      throw CORBA_COMM_FAILURE(endpoint + " rejected the request as malformed (MessageError)", CORBA_COMPLETED_NO);
    default:
      throw CORBA_MARSHAL(endpoint + " sent a GIOP " + giop::to_string(h.type) + " message where a Reply was expected",
                          CORBA_COMPLETED_MAYBE);
  }
}

void Invocation::raise_user_exception(CORBA_MarshalInBuffer& reply) {
  const std::string id = reply.read_string();
  const CORBA_Exception::Description* description = CORBA_Exception::Description::find(id.c_str());
  if (description == nullptr || description->factory() == nullptr) {
    throw CORBA_UNKNOWN("user exception " + safetext::bounded(id) + " is not known to this program", CORBA_COMPLETED_YES);
  }
  std::unique_ptr<CORBA_Exception> exception(description->factory()());
  if (!exception) {
    throw CORBA_NO_MEMORY("making user exception " + safetext::bounded(id), CORBA_COMPLETED_YES);
  }
  try {
    exception->_unmarshal(reply);
  } catch (CORBA_SystemException& e) {
    // The server completed the call; only its answer could not be read.
    e.completed(CORBA_COMPLETED_YES);
    e.detail("user exception " + safetext::bounded(id) + ": " + e.detail());
    throw;
  }
  exception->_raise();
  // Only an exception class whose _raise does not throw gets here.
  throw CORBA_INTERNAL("user exception " + id + ": _raise returned", CORBA_COMPLETED_YES);
}

void Invocation::raise_system_exception(CORBA_MarshalInBuffer& reply) {
  const std::string id = reply.read_string();
  const SystemExceptionBody body = read_system_exception_body(reply, safetext::bounded(id));
  CORBA_SystemException::_raise_by_id(id, body.minor, body.completed, "raised by the server");
}
}  // namespace
}  // namespace orb

namespace orb {
std::unique_ptr<CORBA_MarshalOutBuffer> create_request(const std::shared_ptr<ObjectBinding>& binding,
                                                       const char* operation, bool response_expected) {
  auto context = std::make_unique<RequestContext>();
  context->binding = binding;
  context->operation = operation;
  context->response_expected = response_expected;
  address(*context, binding->current_target());
  RequestContext& request = *context;
  auto buffer = std::make_unique<CORBA_MarshalOutBuffer>(host_little_endian, std::move(context));
  const giop::RequestLayout layout = write_header(*buffer, request, code_sets_on_each_request(request));
  request.header_end = layout.header_end;
  request.arguments_offset = layout.arguments_offset;
  return buffer;
}

std::unique_ptr<CORBA_MarshalInBuffer> invoke(CORBA_MarshalOutBuffer& request) { return Invocation(request).run(); }
}  // namespace orb
