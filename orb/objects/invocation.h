// Requests and replies on a reference's binding.
//
// A request is addressed to the first IIOP profile of the reference's current target,
// in the highest GIOP version both this ORB (-ORBgiopVersion) and the profile allow.
// Its arguments always start 8-aligned (see giop.h), so when a reply asks for the
// request elsewhere (LOCATION_FORWARD, or NEEDS_ADDRESSING_MODE) the invocation writes
// a new header, copies the argument bytes as they are and sends it again, up to
// Options::max_forward_hops times.
#pragma once

#include <memory>

#include "orb/objects/marshal_buffers.h"

namespace orb {
class ObjectBinding;

// A request for `operation` on the binding's current target, its header written and
// positioned for the arguments.
std::unique_ptr<CORBA_MarshalOutBuffer> create_request(const std::shared_ptr<ObjectBinding>& binding,
                                                       const char* operation, bool response_expected);
// Sends the request and waits for its reply: the reply positioned at the result, null
// for a request sent without response expected, or what the reply carries, thrown.
std::unique_ptr<CORBA_MarshalInBuffer> invoke(CORBA_MarshalOutBuffer& request);
}  // namespace orb
