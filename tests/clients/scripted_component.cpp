#include "scripted_component.h"

#include <cstdio>
#include <thread>

namespace testsupport {
namespace {
using orbtest::Bytes;
using orbtest::MessageBuilder;
using orbtest::ReceivedRequest;

constexpr std::uint8_t reply_message = 1;
constexpr std::uint8_t fragment_message = 7;
constexpr std::uint32_t no_exception = 0, user_exception_status = 1, system_exception_status = 2, location_forward = 3;

// A little-endian CDR encapsulation: the byte-order octet first, alignment relative
// to it. Written here rather than taken from the ORB, so that the peer cannot share
// a fault of the ORB's encoding.
class Encapsulation {
 public:
  Encapsulation() { bytes_.push_back(1); }
  Encapsulation& octet(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  Encapsulation& ushort(std::uint16_t v) {
    align(2);
    for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Encapsulation& ulong(std::uint32_t v) {
    align(4);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Encapsulation& string(const std::string& s) {
    ulong(static_cast<std::uint32_t>(s.size() + 1));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
    return *this;
  }
  Encapsulation& octets(const Bytes& b) {
    ulong(static_cast<std::uint32_t>(b.size()));
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  void align(std::size_t n) {
    while (bytes_.size() % n != 0) bytes_.push_back(0);
  }
  Bytes bytes_;
};

// An IIOP 1.2 profile body for host:port (127.0.0.1 unless named) with the object key
// `key`.
Bytes iiop_profile(std::uint16_t port, const std::string& key, const std::string& host = "127.0.0.1") {
  Encapsulation profile;
  profile.octet(1).octet(2).string(host).ushort(port).octets(Bytes(key.begin(), key.end())).ulong(0);
  return profile.bytes();
}

std::string repository_id(const std::string& interface_name) { return "IDL:" + interface_name + ":1.0"; }

MessageBuilder reply_to(const ReceivedRequest& r, std::uint32_t status = no_exception) {
  MessageBuilder m(r.minor, true, reply_message);
  m.reply_header(r.request_id, status);
  return m;
}

// A reference to the peer's object `interface_name` in a reply body.
ScriptedComponent::Answer reference_to(const std::string& interface_name) {
  return [interface_name](const ReceivedRequest& r) {
    const Bytes profile = iiop_profile(r.peer_port, interface_name);
    MessageBuilder m = reply_to(r);
    m.string(repository_id(interface_name)).ulong(1).ulong(0).ulong(static_cast<std::uint32_t>(profile.size()));
    return m.raw(profile).finish();
  };
}

// The body of an IOR of `interface_name` with these profile bodies, in a reply.
MessageBuilder& ior_of(MessageBuilder& m, const std::string& interface_name, const std::vector<Bytes>& profiles) {
  m.string(repository_id(interface_name)).ulong(static_cast<std::uint32_t>(profiles.size()));
  for (const Bytes& profile : profiles) m.ulong(0).ulong(static_cast<std::uint32_t>(profile.size())).raw(profile);
  return m;
}

// The smallest IIOP profile body: version 1.0, empty host, port 0, empty key.
Bytes minimal_profile() {
  Encapsulation profile;
  profile.octet(1).octet(0).string("").ushort(0).octets({});
  return profile.bytes();
}

// Sends a reply of one reference with `count` minimal profiles, piece by piece.
void send_minimal_profiles(const ReceivedRequest& r, orbtest::PeerConnection& connection, std::uint32_t status,
                           std::uint32_t count) {
  const Bytes profile = minimal_profile();  // 16 bytes: every entry stays 4-aligned
  Bytes entry = {0, 0, 0, 0, static_cast<std::uint8_t>(profile.size()), 0, 0, 0};
  entry.insert(entry.end(), profile.begin(), profile.end());
  MessageBuilder m = reply_to(r, status);
  m.string(repository_id("ICapeNumericFlowsheetFactory")).ulong(count);
  const std::uint64_t body = m.size() - 12 + std::uint64_t{count} * entry.size();
  if (!connection.send(m.finish(static_cast<std::uint32_t>(body)))) return;
  Bytes piece;
  for (int i = 0; i < 4096; ++i) piece.insert(piece.end(), entry.begin(), entry.end());
  for (std::uint32_t sent = 0; sent < count; sent += 4096) {
    if (count - sent < 4096) piece.resize(std::size_t{count - sent} * entry.size());
    if (!connection.send(piece)) return;
  }
  connection.wait_for_close();
}

ScriptedComponent::Answer nothing() {
  return [](const ReceivedRequest& r) { return reply_to(r).finish(); };
}

ScriptedComponent::Answer long_value(std::int32_t v) { return ScriptedComponent::unsigned_long(static_cast<std::uint32_t>(v)); }

ScriptedComponent::Answer long_sequence(std::vector<std::int32_t> values) {
  return [values](const ReceivedRequest& r) {
    MessageBuilder m = reply_to(r);
    m.ulong(static_cast<std::uint32_t>(values.size()));
    for (std::int32_t v : values) m.ulong(static_cast<std::uint32_t>(v));
    return m.finish();
  };
}

// CreateNumericAnalysis: the analysis of the kind asked for (its first argument).
orbtest::Bytes numeric_analysis(const ReceivedRequest& r) {
  std::uint32_t kind = 0;
  if (r.arguments.size() >= 4) {
    for (int i = 0; i < 4; ++i) {
      kind |= std::uint32_t{r.arguments[static_cast<std::size_t>(i)]} << (r.little_endian ? 8 * i : 8 * (3 - i));
    }
  }
  const char* analysis = kind == 2 ? "ICapeNumericTearing" : kind == 1 ? "ICapeNumericPartitioning"
                                                                        : "ICapeNumericSequencing";
  return reference_to(analysis)(r);
}

// The test's answers, and the reference run's for every other operation.
std::map<std::string, ScriptedComponent::Answer> with_reference_run(std::map<std::string, ScriptedComponent::Answer> answers) {
  std::map<std::string, ScriptedComponent::Answer> reference_run{
      {"GetComponentName", ScriptedComponent::string("Scripted Component")},
      {"GetVersionNumber", ScriptedComponent::string("2.5")},
      {"GetComponentDescription", ScriptedComponent::string("A GAT component in crafted bytes")},
      {"CreateFlowsheetFactory", reference_to("ICapeNumericFlowsheetFactory")},
      {"CreateFlowsheet", reference_to("ICapeNumericProcessGraph")},
      {"AddStream", nothing()},
      {"AddStreamWeight", nothing()},
      {"AddStreamType", nothing()},
      {"CreateAnalysisFactory", reference_to("ICapeNumericAnalysisFactory")},
      {"TearingImplementation", ScriptedComponent::boolean(1)},
      {"PartitioningImplementation", ScriptedComponent::boolean(1)},
      {"CreateNumericAnalysis", &numeric_analysis},
      {"ParameterAvailable", ScriptedComponent::boolean(0)},
      {"Perform", long_value(0)},
      {"GetTornStreams", long_sequence({6})},
      {"GetPartitionCount", long_value(1)},
      {"GetUnitsInPartition", long_sequence({1, 2, 3, 4, 5, 6})},
      {"Destroy", ScriptedComponent::boolean(1)},
  };
  for (auto& [operation, answer] : reference_run) answers.emplace(operation, std::move(answer));
  return answers;
}
}  // namespace

ScriptedComponent::ScriptedComponent(std::map<std::string, Answer> answers, std::map<std::string, Conduct> conducts)
    : answers_(with_reference_run(std::move(answers))),
      conducts_(std::move(conducts)),
      peer_({[this](orbtest::PeerConnection& connection) {
        while (auto request = connection.next_request()) {
          auto conduct = conducts_.find(request->operation);
          if (conduct != conducts_.end()) {
            record(request->operation);
            conduct->second(*request, connection);
            return;
          }
          if (request->response_expected) connection.send(answer(*request));
        }
      }}) {}

void ScriptedComponent::record(const std::string& operation) {
  std::lock_guard<std::mutex> lock(mutex_);
  operations_.push_back(operation);
}

Bytes ScriptedComponent::answer(const ReceivedRequest& request) {
  record(request.operation);
  auto it = answers_.find(request.operation);
  if (it == answers_.end()) return system_exception("IDL:omg.org/CORBA/BAD_OPERATION:1.0")(request);
  return it->second(request);
}

std::string ScriptedComponent::reference() const {
  const std::string interface_name = "ICapeNumericGATComponent";
  const Bytes profile = iiop_profile(peer_.port(), interface_name);
  Encapsulation ior;
  ior.string(repository_id(interface_name)).ulong(1).ulong(0).octets(profile);
  std::string text = "IOR:";
  for (std::uint8_t b : ior.bytes()) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    text += hex;
  }
  return text;
}

std::vector<std::string> ScriptedComponent::operations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return operations_;
}

ScriptedComponent::Answer ScriptedComponent::boolean(std::uint8_t octet) {
  return [octet](const ReceivedRequest& r) { return reply_to(r).octet(octet).finish(); };
}

ScriptedComponent::Answer ScriptedComponent::unsigned_long(std::uint32_t value) {
  return [value](const ReceivedRequest& r) { return reply_to(r).ulong(value).finish(); };
}

ScriptedComponent::Answer ScriptedComponent::string(std::string text) {
  return [text](const ReceivedRequest& r) { return reply_to(r).string(text).finish(); };
}

ScriptedComponent::Answer ScriptedComponent::user_exception(std::string id) {
  return [id](const ReceivedRequest& r) { return reply_to(r, user_exception_status).string(id).finish(); };
}

ScriptedComponent::Answer ScriptedComponent::system_exception(std::string id) {
  return [id](const ReceivedRequest& r) {
    return reply_to(r, system_exception_status).string(id).ulong(0).ulong(1).finish();
  };
}

ScriptedComponent::Answer ScriptedComponent::forward_without_profile(std::string type_id) {
  return [type_id](const ReceivedRequest& r) { return reply_to(r, location_forward).string(type_id).ulong(0).finish(); };
}

ScriptedComponent::Answer ScriptedComponent::delayed(Answer answer, std::chrono::milliseconds delay) {
  return [answer, delay](const ReceivedRequest& r) {
    std::this_thread::sleep_for(delay);
    return answer(r);
  };
}

ScriptedComponent::Conduct ScriptedComponent::reference_of_profiles(std::uint32_t profiles) {
  return [profiles](const ReceivedRequest& r, orbtest::PeerConnection& connection) {
    send_minimal_profiles(r, connection, no_exception, profiles);
  };
}

ScriptedComponent::Conduct ScriptedComponent::forward_to_profiles(std::uint32_t profiles) {
  return [profiles](const ReceivedRequest& r, orbtest::PeerConnection& connection) {
    send_minimal_profiles(r, connection, location_forward, profiles);
  };
}

ScriptedComponent::Answer ScriptedComponent::forward_to_ports(std::vector<std::uint16_t> ports) {
  return [ports](const ReceivedRequest& r) {
    std::vector<Bytes> profiles;
    for (std::uint16_t port : ports) profiles.push_back(iiop_profile(port, "ICapeNumericGATComponent"));
    MessageBuilder m = reply_to(r, location_forward);
    return ior_of(m, "ICapeNumericGATComponent", profiles).finish();
  };
}

ScriptedComponent::Answer ScriptedComponent::forward_to_hosts(std::vector<std::string> hosts) {
  return [hosts](const ReceivedRequest& r) {
    std::vector<Bytes> profiles;
    for (const std::string& host : hosts) profiles.push_back(iiop_profile(2809, "ICapeNumericGATComponent", host));
    MessageBuilder m = reply_to(r, location_forward);
    return ior_of(m, "ICapeNumericGATComponent", profiles).finish();
  };
}

ScriptedComponent::Answer ScriptedComponent::forward_to_itself() {
  return [](const ReceivedRequest& r) {
    MessageBuilder m = reply_to(r, location_forward);
    return ior_of(m, "ICapeNumericGATComponent", {iiop_profile(r.peer_port, "ICapeNumericGATComponent")}).finish();
  };
}

ScriptedComponent::Conduct ScriptedComponent::endless_fragments(std::chrono::milliseconds pause) {
  return [pause](const ReceivedRequest& r, orbtest::PeerConnection& connection) {
    MessageBuilder header(2, true, reply_message, true);
    header.ulong(r.request_id).ulong(no_exception).ulong(0);
    if (!connection.send(header.finish())) return;
    MessageBuilder empty(2, true, fragment_message, true);
    empty.ulong(r.request_id);
    const Bytes fragment = empty.finish();
    // A burst at a time, so that the client's reading is what limits the pace.
    Bytes burst;
    for (int i = 0; i < (pause.count() > 0 ? 1 : 256); ++i) burst.insert(burst.end(), fragment.begin(), fragment.end());
    while (connection.send(burst)) {
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
  };
}

namespace {
// Rewrites the size field of a GIOP message in its own byte order, which it returns
// (true: little endian).
bool set_body_size(Bytes& message, std::size_t body_size) {
  const bool little_endian = (message[6] & 0x01) != 0;
  const auto size = static_cast<std::uint32_t>(body_size);
  for (std::size_t i = 0; i < 4; ++i) {
    message[8 + i] = static_cast<std::uint8_t>(size >> (little_endian ? 8 * i : 8 * (3 - i)));
  }
  return little_endian;
}
}  // namespace

ScriptedComponent::Conduct ScriptedComponent::values_then_endless_fragments(Answer values, std::size_t padding,
                                                                           std::size_t fragment_size,
                                                                           std::chrono::milliseconds pause) {
  return [=](const ReceivedRequest& r, orbtest::PeerConnection& connection) {
    // The whole reply, padded and flagged "more fragments" (flags bit 1).
    Bytes first = values(r);
    first.insert(first.end(), padding, 0);
    first[6] |= 0x02;
    const bool little_endian = set_body_size(first, first.size() - 12);
    if (!connection.send(first)) return;
    MessageBuilder fragment(r.minor, little_endian, fragment_message, true);
    fragment.ulong(r.request_id).raw(Bytes(fragment_size, 0));
    const Bytes one = fragment.finish();
    Bytes burst;
    for (int i = 0; i < (pause.count() > 0 ? 1 : 16); ++i) burst.insert(burst.end(), one.begin(), one.end());
    while (connection.send(burst)) {
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
  };
}

ScriptedComponent::Conduct ScriptedComponent::values_then_silence(Answer values, std::size_t claimed_padding) {
  return [=](const ReceivedRequest& r, orbtest::PeerConnection& connection) {
    Bytes whole = values(r);
    set_body_size(whole, whole.size() - 12 + claimed_padding);
    // More than a message received whole, so that the values are read as it arrives.
    whole.insert(whole.end(), 100 * 1024, 0);
    if (connection.send(whole)) connection.wait_for_close();
  };
}

ScriptedComponent::Answer ScriptedComponent::cape_exception(const std::string& name, std::int32_t minus,
                                                            std::uint32_t completed, const std::string& interface_name,
                                                            const std::string& method, const std::string& description,
                                                            const std::string& help_file) {
  return [=](const ReceivedRequest& r) {
    MessageBuilder m = reply_to(r, user_exception_status);
    m.string(repository_id(name)).ulong(static_cast<std::uint32_t>(minus)).ulong(completed);
    return m.string(interface_name).string(method).string(description).string(help_file).finish();
  };
}

}  // namespace testsupport
