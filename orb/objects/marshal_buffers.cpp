#include "orb/objects/marshal_buffers.h"

#include "orb/objects/request.h"

CORBA_MarshalOutBuffer::CORBA_MarshalOutBuffer(bool little_endian, std::unique_ptr<orb::RequestContext> context)
    : ORBostream(little_endian), context_(std::move(context)) {}

CORBA_MarshalOutBuffer::~CORBA_MarshalOutBuffer() = default;

CORBA_MarshalInBuffer::CORBA_MarshalInBuffer(orb::ConnectionPool::Lease connection,
                                             const orb::giop::MessageReader& reader, const orb::Deadline& deadline,
                                             std::shared_ptr<const orb::Environment> environment)
    : orb::ReceivedMessage(std::move(connection), reader, deadline), environment_(std::move(environment)) {
  limit_to_environment();
}

CORBA_MarshalInBuffer::CORBA_MarshalInBuffer(orb::giop::Message whole, std::size_t position,
                                             std::shared_ptr<const orb::Environment> environment)
    : orb::ReceivedMessage(std::move(whole), position), environment_(std::move(environment)) {
  limit_to_environment();
}

void CORBA_MarshalInBuffer::limit_to_environment() {
  if (environment_) {
    limit_to(environment_->options.limits);
  }
}

void CORBA_MarshalOutBuffer::reply_refused(CORBA_SystemException& e) const {
  e.completed(CORBA_COMPLETED_YES);
  e.add_context(context_->description());
}

CORBA_MarshalInBuffer::~CORBA_MarshalInBuffer() = default;
