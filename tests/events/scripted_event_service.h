// A naming service and an event channel played in crafted GIOP bytes, for the
// eventclient rows no real service would send: events without end, a try_pull never
// answered, a binding iterator that always has more, names and strings holding control
// bytes or a megabyte, a TypeCode the ORB refuses.
//
// One peer on 127.0.0.1 is both: the NameService of corbaloc() resolves every name to
// a channel on the same peer, whose admin and proxy are the peer again. Every
// operation has a default answer (a channel that has no event, an empty listing) that
// a test replaces by operation name.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "crafted_peer.h"

namespace eventtest {

class ScriptedEventService {
 public:
  using Answer = std::function<orbtest::Bytes(const orbtest::ReceivedRequest&)>;
  // Takes the connection over for one request; returning closes it.
  using Conduct = std::function<void(const orbtest::ReceivedRequest&, orbtest::PeerConnection&)>;

  // Every answer is sent `delay` after its request.
  explicit ScriptedEventService(std::map<std::string, Answer> answers = {}, std::map<std::string, Conduct> conducts = {},
                                std::chrono::milliseconds delay = std::chrono::milliseconds(0));

  // corbaloc::127.0.0.1:PORT/NameService
  std::string naming_corbaloc() const;

  // try_pull: an event holding this string, every time it is asked.
  static Answer string_event(std::string text);
  // try_pull: an any whose TypeCode is a sequence of an alias (with this repository id)
  // of tk_null, which the ORB refuses.
  static Answer refused_typecode(std::string alias_id);
  // list: these names (kind "") in the first reply, and an iterator on the peer when
  // `more` is true.
  static Answer listing(std::vector<std::string> names, bool more);
  // next_n: `per_call` bindings named "channelN" and "more" every time.
  static Answer endless_iterator(std::uint32_t per_call);
  // Reads the request and never answers, until the client goes.
  static Conduct never_answer();

 private:
  orbtest::Bytes answer(const orbtest::ReceivedRequest& request);

  std::map<std::string, Answer> answers_;
  std::map<std::string, Conduct> conducts_;
  orbtest::CraftedPeer peer_;  // last: it serves from its own thread as soon as it exists
};

}  // namespace eventtest
