// How every proxy operation becomes one two-way request.
//
//   1. create the request for the operation (response expected, the ORB's hash of the
//      name) on the proxy's CORBA_Object part;
//   2. write the in arguments in declaration order;
//   3. _invoke, which returns the reply or throws what the reply carries;
//   4. on CORBA_TRANSIENT from _invoke only, build and send the request again from
//      the caller's unchanged arguments, at most `transient_retries` times (the ORB
//      option -ORBtransientRetries) with a growing pause between sends; after the
//      last, that CORBA_TRANSIENT reaches the caller unchanged;
//   5. read the result, then the out parameters, from the reply, and then the rest of
//      the reply (a large one may still be arriving: it is an answer only once its
//      last fragment is in); a value refused there is a failure after the server
//      completed the call (completed YES, the detail naming the request and its
//      endpoint).
// Anything raised while creating or writing the request, and every other exception
// from _invoke, leaves at once. The request and reply buffers live only for one send.
//
// What an operation returns belongs to the caller: strings (CORBA::string_free),
// references (CORBA::release), structures (delete), sequences (_release). When a
// reply cannot be read completely, whatever was read of the result is freed here.
#pragma once

#include <chrono>
#include <memory>
#include <type_traits>

#include "gatstubs/proxy.h"
#include "gatstubs/sequences.h"
#include "gatstubs/types.h"
#include "orb/corba.h"

namespace gat::detail {
// The bound and the pauses of re-sending after CORBA_TRANSIENT.
class TransientRetries {
 public:
  // The bound and the request timeout of the ORB the reference belongs to; without a
  // reference, the defaults.
  explicit TransientRetries(const std::shared_ptr<orb::ObjectBinding>& binding);
  explicit TransientRetries(int bound, long long request_timeout_ms = 0)
      : bound_(bound), request_timeout_ms_(request_timeout_ms) {}

  // False once the bound is used up, or when the pause would end past the request
  // timeout (counted from the first send); otherwise sleeps before the next send
  // (50 ms, doubling each time, at most one second) and counts that send.
  bool pause_before_resend();

 private:
  int bound_;
  long long request_timeout_ms_;
  std::chrono::steady_clock::time_point first_send_ = std::chrono::steady_clock::now();
  int resends_ = 0;
};

// `Target` is a proxy's CORBA_Object part in the library; a stand-in with the same
// three members lets the re-send rule be checked in isolation.
template <class Target, class WriteArguments, class ReadReply>
auto invoke(const Target& target, const char* operation, WriteArguments&& write_arguments, ReadReply&& read_reply) {
  const CORBA_ULong hash = CORBA::hash(operation);
  TransientRetries retries(target._binding());
  for (;;) {
    CORBA_MarshalOutBuffer_var request;
    CORBA_MarshalInBuffer_var reply;
    request = target._create_request(operation, 1, hash);
    write_arguments(static_cast<ORBostream&>(*request));
    try {
      reply = target._invoke(request);
    } catch (const CORBA_TRANSIENT&) {
      if (!retries.pause_before_resend()) throw;
      continue;
    }
    try {
      return read_reply(static_cast<ORBistream&>(*reply));
    } catch (CORBA_SystemException& e) {
      request->reply_refused(e);
      throw;
    }
  }
}

template <class T>
struct is_sequence : std::false_type {};
template <class Traits, int Variant>
struct is_sequence<Sequence<Traits, Variant>> : std::true_type {};

// The rest of the reply, once its values are read (ORBistream::read_to_end): a reply
// whose last fragment never comes is no answer. When that fails, `give_up` frees
// what was read.
template <class GiveUp>
void read_to_end_or(ORBistream& in, GiveUp&& give_up) {
  try {
    in.read_to_end();
  } catch (...) {
    give_up();
    throw;
  }
}

// Reads an operation's result of type `Result` (its C++ form) from a reply, and the
// rest of the reply after it.
template <class Result>
Result read_result(ORBistream& in) {
  if constexpr (std::is_void_v<Result>) {
    in.read_to_end();
  } else if constexpr (std::is_same_v<Result, char*>) {
    CORBA_String_var text;
    in >> text;
    in.read_to_end();
    return text._retn();
  } else if constexpr (std::is_pointer_v<Result>) {
    using Value = std::remove_pointer_t<Result>;
    if constexpr (is_proxy_v<Value>) {
      Value* reference = nullptr;
      in >> reference;
      read_to_end_or(in, [&] { CORBA::release(static_cast<CORBA_Object*>(reference)); });
      return reference;
    } else if constexpr (is_sequence<Value>::value) {
      Value* sequence = Value::_read_result(in);
      read_to_end_or(in, [&] { Value::_release(sequence); });
      return sequence;
    } else {
      std::unique_ptr<Value> value(new Value());
      in >> *value;
      in.read_to_end();
      return value.release();
    }
  } else {
    Result value{};
    in >> value;
    in.read_to_end();
    return value;
  }
}

// One operation with only in arguments: writes `arguments` in order, returns the
// result read from the reply.
template <class Result, class... Arguments>
Result call(const CORBA_Object& target, const char* operation, const Arguments&... arguments) {
  return invoke(
      target, operation, [&](ORBostream& out) { (void)(out << ... << arguments); },
      [](ORBistream& in) { return read_result<Result>(in); });
}
}  // namespace gat::detail
