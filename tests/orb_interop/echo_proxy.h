// Hand-written client proxy of the test contract (echo.idl) on our ORB: each operation
// is one _create_request / _invoke, written the way the contract library writes its
// proxies, without the TRANSIENT retry (the tests want to see every exception).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orb/corba.h"
#include "orb/wire/bulk_storage.h"

namespace orbtest {

class Failure final : public CORBA_UserException {
 public:
  CORBA_Long code = 0;
  CORBA_String_var reason;

  const Description* _exception_description() const override { return &_description; }
  void _marshal(ORBostream& out) const override { out << code << reason.in(); }
  void _unmarshal(ORBistream& in) override { in >> code >> reason; }
  void _print(ORBostream& out) const override { out << "Failure" << code << reason.in(); }
  [[noreturn]] void _raise() const override { throw *this; }
  CORBA_Exception* _clone() const override { return new Failure(*this); }
  static CORBA_Exception* _factory() { return new Failure(); }
  static const Description _description;
};

// A sequence of longs as the contract holds one: a length and an uninitialised buffer
// from the ORB's bulk storage.
struct ReleaseBulk {
  void operator()(CORBA_Long* values) const { orb::bulk_storage::release(values); }
};
struct LongSeq {
  CORBA_ULong length = 0;
  std::unique_ptr<CORBA_Long[], ReleaseBulk> data;
};

class Echo : public virtual CORBA_Object {
 public:
  static constexpr const char* repository_id = "IDL:OrbTest/Echo:1.0";
  Echo() : CORBA_Object(nullptr, 1) {}

  const CORBA_TypeInfo* _type_info() const override { return _desc(); }
  void* _safe_narrow(const CORBA_TypeInfo* type) const override;
  static const CORBA_TypeInfo* _desc();
  // A new reference viewing `obj` as an Echo, or null.
  static Echo* _narrow(CORBA_Object* obj);

  CORBA_Long echo_long(CORBA_Long v) const;
  CORBA_ULong echo_ulong(CORBA_ULong v) const;
  CORBA_Double echo_double(CORBA_Double v) const;
  CORBA_Float echo_float(CORBA_Float v) const;
  CORBA_Boolean echo_boolean(CORBA_Boolean v) const;
  CORBA_Octet echo_octet(CORBA_Octet v) const;
  std::string echo_string(const char* v) const;
  std::vector<CORBA_Long> echo_long_seq(const std::vector<CORBA_Long>& v) const;
  std::vector<CORBA_Double> echo_double_seq(const std::vector<CORBA_Double>& v) const;
  // Caller owns the result (null for nil).
  CORBA_Object* echo_object(const CORBA_Object* v) const;
  CORBA_Double mixed(CORBA_Octet a, CORBA_Double b, const char* c, CORBA_Long d, CORBA_Long& d_out,
                     std::string& c_out) const;
  void raise_failure(CORBA_Long code, const char* reason) const;
  void raise_system(const char* name, CORBA_ULong minor, CORBA_ULong completed) const;
  void sleep_ms(CORBA_ULong milliseconds) const;
  void notify(CORBA_Long v) const;
  CORBA_Long last_notified() const;
  CORBA_ULong forwards() const;
  void ping() const;
  CORBA_Long add(CORBA_Long a, CORBA_Long b) const;
  LongSeq make_long_seq(CORBA_ULong length) const;
};

// Owns one reference of any proxy class.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* adopted) : p_(adopted) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Ref& operator=(Ref&& other) noexcept {
    if (&other != this) {
      reset(other.p_);
      other.p_ = nullptr;
    }
    return *this;
  }
  ~Ref() { reset(); }
  void reset(T* adopted = nullptr) {
    if (p_ != nullptr) CORBA::release(p_);
    p_ = adopted;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// echo_long made by hand, to see the GIOP minor version of the request and of its reply.
struct VersionedEcho {
  int request_minor = -1;
  int reply_minor = -1;
  CORBA_Long value = 0;
};
VersionedEcho echo_long_showing_versions(const Echo& echo, CORBA_Long v);

// string_to_object and narrowing in one step, with the process's ORB or `orb`; throws
// when the text names no Echo.
Ref<Echo> echo_from_string(const std::string& reference);
Ref<Echo> echo_from_string(const std::string& reference, CORBA_ORB& orb);

}  // namespace orbtest
