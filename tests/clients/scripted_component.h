// A GAT component played in crafted GIOP bytes, for the client rows that no server
// ORB would send: booleans other than 0 and 1, repository ids and strings holding
// control characters, ids of a million characters.
//
// It listens on 127.0.0.1 and answers every operation of a complete tearclient or
// partclient run with the results of the reference run (the test flowsheet tears at
// stream 6 and is one partition of units 1 to 6), unless the test scripts an answer
// of its own for that operation. The references it hands out point back at itself and
// carry the exact type id, so the clients narrow them without a request. It records
// the operation of every request it receives, in order.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crafted_peer.h"

namespace testsupport {

class ScriptedComponent {
 public:
  // Makes the whole reply message to one request.
  using Answer = std::function<orbtest::Bytes(const orbtest::ReceivedRequest&)>;
  // Takes the connection over for one request: what a server does beyond one reply
  // (fragments without end, say). Returning closes the connection.
  using Conduct = std::function<void(const orbtest::ReceivedRequest&, orbtest::PeerConnection&)>;

  // `answers` and `conducts` by operation name replace the defaults.
  explicit ScriptedComponent(std::map<std::string, Answer> answers = {}, std::map<std::string, Conduct> conducts = {});

  // The stringified reference of the component ("IOR:..."), for Trader.txt.
  std::string reference() const;
  // The port it listens on (127.0.0.1); its object key is "ICapeNumericGATComponent".
  std::uint16_t port() const { return peer_.port(); }
  // The operations received so far, oldest first.
  std::vector<std::string> operations() const;

  // Answers with one boolean octet, whatever its value.
  static Answer boolean(std::uint8_t octet);
  static Answer string(std::string text);
  // A body of one unsigned long: a CapeTriState, or the count of a sequence that the
  // body does not hold.
  static Answer unsigned_long(std::uint32_t value);
  // Raises a user exception with this repository id and no members.
  static Answer user_exception(std::string repository_id);
  static Answer system_exception(std::string repository_id);
  // LOCATION_FORWARD to a reference with this type id and no profile.
  static Answer forward_without_profile(std::string type_id);
  // The answer, `delay` later.
  static Answer delayed(Answer answer, std::chrono::milliseconds delay);
  // A reference of this many minimal IIOP profiles (empty host, port 0, empty key),
  // sent a piece at a time so that the test process never holds the whole reply.
  static Conduct reference_of_profiles(std::uint32_t profiles);
  // LOCATION_FORWARD to a reference of the component's type with one profile for each
  // port of 127.0.0.1.
  static Answer forward_to_ports(std::vector<std::uint16_t> ports);
  // LOCATION_FORWARD to a reference of this many minimal IIOP profiles, sent the same way.
  static Conduct forward_to_profiles(std::uint32_t profiles);
  // LOCATION_FORWARD to a reference of the component's type with one profile for each
  // host, port 2809.
  static Answer forward_to_hosts(std::vector<std::string> hosts);
  // LOCATION_FORWARD back to the component itself, every time.
  static Answer forward_to_itself();
  // A GIOP 1.2 reply header flagged "more fragments", then empty fragments (each
  // only its request id), one every `pause` (none: as fast as the client takes them),
  // until the client closes the connection.
  static Conduct endless_fragments(std::chrono::milliseconds pause);
  // The reply `values` makes, `padding` zero bytes after its body, flagged "more
  // fragments"; then fragments of `fragment_size` zero bytes each (after the request
  // id), one every `pause` (none: as fast as the client takes them), until the client
  // closes the connection. The values are complete; the message never is.
  static Conduct values_then_endless_fragments(Answer values, std::size_t padding, std::size_t fragment_size,
                                               std::chrono::milliseconds pause);
  // The reply `values` makes, its size claiming `claimed_padding` bytes more, of which
  // 100 KiB are sent; then nothing, until the client closes the connection.
  static Conduct values_then_silence(Answer values, std::size_t claimed_padding);
  // Raises a CAPE exception with these members.
  static Answer cape_exception(const std::string& name, std::int32_t minus, std::uint32_t completed,
                               const std::string& interface_name, const std::string& method,
                               const std::string& description, const std::string& help_file);

 private:
  orbtest::Bytes answer(const orbtest::ReceivedRequest& request);
  void record(const std::string& operation);

  std::map<std::string, Answer> answers_;
  std::map<std::string, Conduct> conducts_;
  mutable std::mutex mutex_;
  std::vector<std::string> operations_;
  orbtest::CraftedPeer peer_;  // last: it serves from its own thread as soon as it exists
};

}  // namespace testsupport
