// The contract's request and reply buffers: a request being built, with what the
// invocation needs to send it, and a received reply that owns its message bytes.
#pragma once

#include <cstddef>
#include <memory>

#include "orb/objects/environment.h"
#include "orb/transport/message_reader.h"
#include "orb/wire/cdr.h"

namespace orb {
struct RequestContext;  // what the invocation needs to send a request (request.h)
}

// A request being built: the GIOP message with its header written, positioned for
// the arguments. Made by CORBA_Object::_create_request, sent by _invoke.
class CORBA_MarshalOutBuffer : public ORBostream {
 public:
  CORBA_MarshalOutBuffer(bool little_endian, std::unique_ptr<orb::RequestContext> context);
  ~CORBA_MarshalOutBuffer() override;
  orb::RequestContext& context() const { return *context_; }

 private:
  std::unique_ptr<orb::RequestContext> context_;
};

// A received reply: owns the message, positioned at the result, and knows the ORB
// environment it came through (references read from it belong to that ORB).
class CORBA_MarshalInBuffer : public ORBistream {
 public:
  CORBA_MarshalInBuffer(orb::giop::Message message, std::size_t body_offset,
                        std::shared_ptr<const orb::Environment> environment);
  ~CORBA_MarshalInBuffer() override;
  const std::shared_ptr<const orb::Environment>& environment() const { return environment_; }

 private:
  orb::giop::Message message_;
  std::shared_ptr<const orb::Environment> environment_;
};

using CORBA_MarshalOutBuffer_var = orb::OwningHolder<CORBA_MarshalOutBuffer>;
using CORBA_MarshalInBuffer_var = orb::OwningHolder<CORBA_MarshalInBuffer>;
