#include "scripted_component.h"

#include <cstdio>

namespace testsupport {
namespace {
using orbtest::Bytes;
using orbtest::MessageBuilder;
using orbtest::ReceivedRequest;

constexpr std::uint8_t reply_message = 1;
constexpr std::uint32_t no_exception = 0, user_exception_status = 1, system_exception_status = 2,
                        location_forward = 3;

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

// An IIOP 1.2 profile body for 127.0.0.1:port with the object key `key`.
Bytes iiop_profile(std::uint16_t port, const std::string& key) {
  Encapsulation profile;
  profile.octet(1).octet(2).string("127.0.0.1").ushort(port).octets(Bytes(key.begin(), key.end())).ulong(0);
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

ScriptedComponent::ScriptedComponent(std::map<std::string, Answer> answers)
    : answers_(with_reference_run(std::move(answers))),
      peer_({[this](orbtest::PeerConnection& connection) {
        while (auto request = connection.next_request()) {
          if (request->response_expected) connection.send(answer(*request));
        }
      }}) {}

Bytes ScriptedComponent::answer(const ReceivedRequest& request) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    operations_.push_back(request.operation);
  }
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
