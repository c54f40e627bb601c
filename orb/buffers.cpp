#include "orb/cdr.h"
#include "orb/request.h"

CORBA_MarshalOutBuffer::CORBA_MarshalOutBuffer(bool little_endian, std::unique_ptr<orb::RequestContext> context)
    : ORBostream(little_endian), context_(std::move(context)) {}
CORBA_MarshalOutBuffer::~CORBA_MarshalOutBuffer() = default;

CORBA_MarshalInBuffer::CORBA_MarshalInBuffer(std::unique_ptr<unsigned char[]> message, std::size_t size,
                                             bool little_endian, std::size_t body_offset)
    : ORBistream(message.get(), size, little_endian), message_(std::move(message)) {
  seek(body_offset);
}
CORBA_MarshalInBuffer::~CORBA_MarshalInBuffer() = default;
