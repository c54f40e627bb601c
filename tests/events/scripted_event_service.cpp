#include "scripted_event_service.h"

#include <thread>

#include "orb/wire/encapsulation.h"
#include "orb/wire/ior.h"

namespace eventtest {
namespace {
using orbtest::Bytes;
using orbtest::MessageBuilder;
using orbtest::ReceivedRequest;
using Answer = ScriptedEventService::Answer;

constexpr std::uint8_t reply_message = 1;
constexpr std::uint32_t no_exception = 0, system_exception_status = 2;
constexpr std::uint32_t tk_null = 0, tk_string = 18, tk_sequence = 19, tk_alias = 21;

MessageBuilder reply_to(const ReceivedRequest& r, std::uint32_t status = no_exception) {
  MessageBuilder m(r.minor, true, reply_message);
  m.reply_header(r.request_id, status);
  return m;
}

// A reference to the peer's object `key` of type `type_id`, in a reply body.
MessageBuilder& reference(MessageBuilder& m, const ReceivedRequest& r, const std::string& type_id,
                          const std::string& key) {
  orb::IiopProfile profile;
  profile.minor = 2;
  profile.host = "127.0.0.1";
  profile.port = r.peer_port;
  profile.object_key.assign(key.begin(), key.end());
  const Bytes body = orb::encode_iiop_profile(profile);
  m.string(type_id).ulong(1).ulong(orb::TAG_INTERNET_IOP).ulong(static_cast<std::uint32_t>(body.size()));
  return m.raw(body);
}

Answer reference_answer(std::string type_id, std::string key) {
  return [type_id, key](const ReceivedRequest& r) {
    MessageBuilder m = reply_to(r);
    return reference(m, r, type_id, key).finish();
  };
}

Bytes empty_reply(const ReceivedRequest& r) { return reply_to(r).finish(); }

// One binding of a listing: a name of one component (id, empty kind), nobject.
MessageBuilder& binding(MessageBuilder& m, const std::string& id) { return m.ulong(1).string(id).string("").ulong(0); }

std::map<std::string, Answer> with_defaults(std::map<std::string, Answer> answers) {
  const std::string admin = "IDL:omg.org/CosEventChannelAdmin/";
  std::map<std::string, Answer> defaults{
      {"resolve", reference_answer(admin + "EventChannel:1.0", "channel")},
      {"for_consumers", reference_answer(admin + "ConsumerAdmin:1.0", "consumers")},
      {"for_suppliers", reference_answer(admin + "SupplierAdmin:1.0", "suppliers")},
      {"obtain_pull_supplier", reference_answer(admin + "ProxyPullSupplier:1.0", "pull")},
      {"obtain_push_consumer", reference_answer(admin + "ProxyPushConsumer:1.0", "push")},
      {"connect_pull_consumer", empty_reply},
      {"connect_push_supplier", empty_reply},
      {"disconnect_pull_supplier", empty_reply},
      {"disconnect_push_consumer", empty_reply},
      {"push", empty_reply},
      {"destroy", empty_reply},
      {"unbind", empty_reply},
      // No event now: an empty any (tk_null) and has_event false.
      {"try_pull", [](const ReceivedRequest& r) { return reply_to(r).ulong(tk_null).octet(0).finish(); }},
      {"list", ScriptedEventService::listing({}, false)},
      {"next_n", [](const ReceivedRequest& r) { return reply_to(r).octet(0).ulong(0).finish(); }},
  };
  for (auto& [operation, answer] : defaults) answers.emplace(operation, std::move(answer));
  return answers;
}
}  // namespace

ScriptedEventService::ScriptedEventService(std::map<std::string, Answer> answers, std::map<std::string, Conduct> conducts,
                                           std::chrono::milliseconds delay)
    : answers_(with_defaults(std::move(answers))),
      conducts_(std::move(conducts)),
      peer_({[this, delay](orbtest::PeerConnection& connection) {
        while (auto request = connection.next_request()) {
          const auto conduct = conducts_.find(request->operation);
          if (conduct != conducts_.end()) {
            conduct->second(*request, connection);
            return;
          }
          std::this_thread::sleep_for(delay);
          if (request->response_expected) connection.send(answer(*request));
        }
      }}) {}

std::string ScriptedEventService::naming_corbaloc() const {
  return "corbaloc::127.0.0.1:" + std::to_string(peer_.port()) + "/NameService";
}

Bytes ScriptedEventService::answer(const ReceivedRequest& request) {
  const auto found = answers_.find(request.operation);
  if (found == answers_.end()) {
    return reply_to(request, system_exception_status).string("IDL:omg.org/CORBA/BAD_OPERATION:1.0").ulong(0).ulong(1).finish();
  }
  return found->second(request);
}

ScriptedEventService::Answer ScriptedEventService::string_event(std::string text) {
  return [text](const ReceivedRequest& r) { return reply_to(r).ulong(tk_string).ulong(0).string(text).octet(1).finish(); };
}

ScriptedEventService::Answer ScriptedEventService::refused_typecode(std::string alias_id) {
  return [alias_id](const ReceivedRequest& r) {
    orb::EncapsulationStream alias(true);
    alias << alias_id << std::string("Nothing") << CORBA_ULong{tk_null};
    orb::EncapsulationStream sequence(true);
    sequence << CORBA_ULong{tk_alias};
    orb::write_octet_sequence(sequence, alias.bytes());
    sequence << CORBA_ULong{0};
    MessageBuilder m = reply_to(r);
    m.ulong(tk_sequence).ulong(static_cast<std::uint32_t>(sequence.bytes().size())).raw(sequence.bytes());
    return m.align(4).ulong(0).octet(1).finish();
  };
}

ScriptedEventService::Answer ScriptedEventService::listing(std::vector<std::string> names, bool more) {
  return [names, more](const ReceivedRequest& r) {
    MessageBuilder m = reply_to(r);
    m.ulong(static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) binding(m, name);
    if (more) return reference(m, r, "IDL:omg.org/CosNaming/BindingIterator:1.0", "iterator").finish();
    return m.string("").ulong(0).finish();  // a nil iterator
  };
}

ScriptedEventService::Answer ScriptedEventService::endless_iterator(std::uint32_t per_call) {
  return [per_call](const ReceivedRequest& r) {
    MessageBuilder m = reply_to(r);
    m.octet(1).ulong(per_call);
    for (std::uint32_t i = 0; i < per_call; ++i) binding(m, "channel" + std::to_string(i));
    return m.finish();
  };
}

ScriptedEventService::Conduct ScriptedEventService::never_answer() {
  return [](const ReceivedRequest&, orbtest::PeerConnection& connection) { connection.wait_for_close(); };
}

}  // namespace eventtest
