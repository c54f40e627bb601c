// What _invoke needs to send a request and, after a LOCATION_FORWARD or a
// NEEDS_ADDRESSING_MODE reply, to send it again: the reference and the IOR the header
// was written for, the operation, the request id, the GIOP version and addressing used,
// and where in the request buffer the header ends and the arguments begin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "orb/wire/giop.h"
#include "orb/wire/ior.h"
#include "orb/wire/types.h"

namespace orb {
class ObjectBinding;

struct RequestContext {
  std::shared_ptr<ObjectBinding> binding;
  std::string operation;
  bool response_expected = true;

  // The target the current header addresses.
  std::shared_ptr<const Ior> target;
  std::size_t profile_index = 0;  // into target->profiles, an IIOP profile
  std::uint8_t giop_minor = 2;
  giop::Addressing addressing = giop::Addressing::Key;
  CORBA_ULong request_id = 0;

  // Offsets in the request buffer made by _create_request: the end of the request
  // header proper, and the 8-aligned start of the arguments (they differ by the body
  // alignment padding of GIOP 1.2).
  std::size_t header_end = 0;
  std::size_t arguments_offset = 0;

  const IiopProfile& profile() const { return *target->profiles.at(profile_index).iiop; }
  std::string endpoint() const { return profile().endpoint(); }
  // "request 'Perform' id 7 to 127.0.0.1:4321", for the detail of a failure.
  std::string description() const {
    return "request '" + operation + "' id " + std::to_string(request_id) + " to " + endpoint();
  }
};
}  // namespace orb
