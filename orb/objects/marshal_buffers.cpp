#include "orb/objects/marshal_buffers.h"

#include "orb/objects/request.h"
#include "orb/transport/buffer_pool.h"

CORBA_MarshalOutBuffer::CORBA_MarshalOutBuffer(bool little_endian, std::unique_ptr<orb::RequestContext> context)
    : ORBostream(little_endian), context_(std::move(context)) {}

CORBA_MarshalOutBuffer::~CORBA_MarshalOutBuffer() = default;

CORBA_MarshalInBuffer::CORBA_MarshalInBuffer(orb::giop::Message message, std::size_t body_offset,
                                             std::shared_ptr<const orb::Environment> environment)
    : ORBistream(message.bytes.get(), message.size, message.header.little_endian),
      message_(std::move(message)),
      environment_(std::move(environment)) {
  seek(body_offset);
}

void CORBA_MarshalInBuffer::reading_failed(CORBA_SystemException& e) const {
  e.completed(CORBA_COMPLETED_YES);
  if (!origin_.empty()) e.add_context(origin_);
}

// The whole buffer goes back, labelled with its capacity: a later, larger message may
// fit in it.
CORBA_MarshalInBuffer::~CORBA_MarshalInBuffer() {
  orb::buffer_pool::give_back(std::move(message_.bytes), message_.capacity);
}
