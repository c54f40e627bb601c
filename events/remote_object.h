// The common part of the event service's client proxies: one owned reference to a
// remote object and the two-way call on it.
//
// A call is sent once. Unlike the contract's proxies, nothing here re-sends after
// CORBA_TRANSIENT: `push` and `pull` are not idempotent, and a re-sent push that had
// arrived would deliver its event twice.
#pragma once

#include <string>
#include <utility>

#include "events/call_deadline.h"
#include "orb/corba.h"

namespace events {
class RemoteObject {
 public:
  // Adopts `reference`; nil raises CORBA_BAD_PARAM naming `what` ("SupplierAdmin").
  RemoteObject(CORBA_Object* reference, const char* what);

  CORBA_Object& object() const { return *reference_; }

 protected:
  // Sends `operation` with the arguments `write_arguments` puts on the request and
  // returns what `read_reply` makes of the reply; user exceptions in the reply are
  // raised as themselves. Under a CallDeadline the call carries its bound.
  template <class WriteArguments, class ReadReply>
  auto call(const char* operation, WriteArguments&& write_arguments, ReadReply&& read_reply) const {
    const CallBound bound;
    CORBA_MarshalOutBuffer_var request = reference_->_create_request(operation, 1, CORBA::hash(operation));
    std::forward<WriteArguments>(write_arguments)(static_cast<ORBostream&>(*request));
    CORBA_MarshalInBuffer_var reply = reference_->_invoke(request);
    return std::forward<ReadReply>(read_reply)(static_cast<ORBistream&>(*reply));
  }
  // An operation without arguments or result.
  void call(const char* operation) const;
  // An operation without arguments whose result is a reference of `what`.
  CORBA_Object* call_for_reference(const char* operation, const char* what) const;

 private:
  CORBA_Object_var reference_;
};

inline void no_arguments(ORBostream&) {}
inline void no_result(ORBistream&) {}
}  // namespace events
