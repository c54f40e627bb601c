// A recorded conversation with a GAT component: each request goes out over one raw
// connection in one GIOP version, and each reply is kept as seeds for every target
// it can feed:
//   giop_reader   the reply message as received (fragments included);
//   reply_values  the body as the result the operation returns, or as the exception
//                 reply it carries (and its CAPE exception's members on their own);
//   ior_cdr       a returned or forwarded reference, as an encapsulation.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/seeds/raw_giop_client.h"
#include "fuzz/seeds/seed_corpus.h"
#include "orb/transport/message_reader.h"
#include "orb/wire/ior.h"

namespace fuzz::seeds {
struct Reply {
  orb::giop::Message message;
  orb::giop::ReplyHeader header;
  std::size_t body_offset = 0;

  // A reader positioned at the body.
  ORBistream body() const;
  // The reference the body holds; throws naming `operation` unless it is a
  // NO_EXCEPTION reply holding a non-nil reference.
  orb::Ior reference(const std::string& operation) const;
};

using WriteArguments = std::function<void(ORBostream&)>;

class GatSession {
 public:
  // `label` prefixes every seed name (the GIOP version and the server's set-up).
  GatSession(RawGiopClient& client, std::uint8_t giop_minor, SeedCorpus& corpus, std::string label);

  // Sends `operation` to `target` and records the reply; `result` is what a proxy
  // decodes the body as (nothing for a void operation).
  Reply call(const orb::Ior& target, const std::string& operation, std::optional<ReplyValue> result,
             const WriteArguments& write_arguments = {});
  // While off, replies are checked but not kept: the bulk requests that only build a
  // large flowsheet.
  void set_recording(bool on) { recording_ = on; }

  // Sends a LocateRequest for `target` and records the LocateReply.
  void locate(const orb::Ior& target, const std::string& name);

  // Every reply message of the session so far, back to back, as one seed for the
  // message reader (several messages on one connection).
  void record_conversation(std::size_t max_bytes);

 private:
  std::vector<std::uint8_t> exchange(const ORBostream& request, const std::string& name);
  void record_reply(const Reply& reply, const std::string& name, std::optional<ReplyValue> result);
  void record_reference(const Reply& reply, const std::string& name);

  RawGiopClient& client_;
  std::uint8_t giop_minor_;
  SeedCorpus& corpus_;
  std::string label_;
  CORBA_ULong next_request_id_ = 1;
  bool recording_ = true;
  std::vector<std::vector<std::uint8_t>> received_;
};
}  // namespace fuzz::seeds
