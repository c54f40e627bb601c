// The contract's request and reply buffers: a request being built, with what the
// invocation needs to send it, and a received reply that owns its message bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "orb/objects/environment.h"
#include "orb/transport/received_message.h"
#include "orb/wire/cdr.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/holder.h"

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
  // For a value of this request's reply that the caller refuses while reading it: the
  // server completed the call, so `e` becomes completed YES and its detail names the
  // request and its endpoint.
  void reply_refused(CORBA_SystemException& e) const;

 private:
  std::unique_ptr<orb::RequestContext> context_;
};

// A received reply, positioned at the result (see ReceivedMessage: a large one is read
// as it arrives), and the ORB environment it came through (references read from it
// belong to that ORB).
class CORBA_MarshalInBuffer : public orb::ReceivedMessage {
 public:
  CORBA_MarshalInBuffer(orb::ConnectionPool::Lease connection, const orb::giop::MessageReader& reader,
                        const orb::Deadline& deadline, std::shared_ptr<const orb::Environment> environment);
  // A reply already in memory, positioned at `position` (fuzzing).
  CORBA_MarshalInBuffer(orb::giop::Message whole, std::size_t position,
                        std::shared_ptr<const orb::Environment> environment);
  ~CORBA_MarshalInBuffer() override;
  const std::shared_ptr<const orb::Environment>& environment() const { return environment_; }

 private:
  // Holds the stream to its ORB's limits.
  void limit_to_environment();
  std::shared_ptr<const orb::Environment> environment_;
};

using CORBA_MarshalOutBuffer_var = orb::OwningHolder<CORBA_MarshalOutBuffer>;
using CORBA_MarshalInBuffer_var = orb::OwningHolder<CORBA_MarshalInBuffer>;
