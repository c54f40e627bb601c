// Object references.
//
// A CORBA_Object is the local stand-in for one remote object: it is reference
// counted (`_ref`, `_release`; the last release deletes it) and, once it has been
// read from a reply or made from a reference text, carries the object's IOR through
// a binding shared by every proxy that views the same reference. Proxy classes of
// an IDL contract derive from it virtually, so a proxy of a derived interface has
// one CORBA_Object part shared by all its base views. Nil is the null pointer.
#pragma once

#include <atomic>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "orb/wire/cdr.h"
#include "orb/wire/holder.h"
#include "orb/wire/types.h"

namespace orb {
class ObjectBinding;  // the IOR and where requests go (orb/binding.h)
}

struct CORBA_BindOptions {
  CORBA_Boolean defer_bind = 0;
  CORBA_Boolean enable_rebind = 1;
  CORBA_ULong max_bind_tries = 1;
};

class CORBA_Object {
 public:
  // `object_name` (may be null) names the object for binding by name; `is_proxy`, 1
  // for the proxies of a contract, changes nothing.
  explicit CORBA_Object(const char* object_name = nullptr, unsigned char is_proxy = 0);
  virtual ~CORBA_Object();
  CORBA_Object(const CORBA_Object&) = delete;
  CORBA_Object& operator=(const CORBA_Object&) = delete;

  // The interface this object is viewed as; proxies override it with their own.
  virtual const CORBA_TypeInfo* _type_info() const;
  // The view of this object as the interface `type`, to be cast to that class, or
  // null. Here: itself for CORBA::Object; for other interfaces a remote `_is_a` and,
  // on yes, a proxy of `type` (made by its factory) sharing this reference, kept
  // alive by this object and returned as that proxy's own view.
  virtual void* _safe_narrow(const CORBA_TypeInfo* type) const;

  static const CORBA_TypeInfo* _desc();
  static CORBA_Object* _nil() { return nullptr; }
  static CORBA_Object* _duplicate(CORBA_Object* obj);

  void _ref();
  // Gives up one reference; the last one deletes the object.
  void _release();
  CORBA_ULong _ref_count() const { return refs_.load(std::memory_order_relaxed); }

  // 1 when the object was reached over the network (it has an IOR).
  CORBA_Boolean _is_remote() const;
  const char* _object_name() const { return object_name_.c_str(); }

  // Remote standard operations.
  CORBA_Boolean _is_a(const char* repository_id) const;
  CORBA_Boolean _non_existent() const;

  // Reads a reference from `in` (an IOR in CDR, or a reference text on a text
  // stream) and makes the proxy of the most derived interface its type id names,
  // through the registered factories; an unknown type id gives a plain
  // CORBA_Object. Nil gives null. The caller owns the result.
  static CORBA_Object* _read(ORBistream& in, const CORBA_TypeInfo* expected);

  // Resolves `object_name` through the naming service (-ORBInitRef NameService=...,
  // or corbaloc::HOST:2809/NameService when `host_name` is given) and checks it is a
  // `repository_id`; nil when the name does not resolve.
  static CORBA_Object* _bind_to_object(const char* repository_id, const char* object_name, const char* host_name,
                                       const CORBA_BindOptions* options, CORBA_ORB* orb);

  // A request for `operation`, its header written, positioned for the arguments.
  // The caller owns the buffer.
  CORBA_MarshalOutBuffer* _create_request(const char* operation, CORBA_Boolean response_expected,
                                          CORBA_ULong hash) const;
  // Sends the request and waits for its reply. Returns the reply positioned at the
  // result (owned by the caller), or throws what the reply carries; the request
  // stays the caller's. Null for a request sent without response expected. A large
  // reply may still be arriving: once its values are read, the caller calls the
  // reply's read_to_end before it takes them for an answer.
  CORBA_MarshalInBuffer* _invoke(CORBA_MarshalOutBuffer* request) const;

  // The binding behind this reference (null for a local object without an IOR).
  const std::shared_ptr<orb::ObjectBinding>& _binding() const { return binding_; }
  void _binding(std::shared_ptr<orb::ObjectBinding> binding) { binding_ = std::move(binding); }

 private:
  std::atomic<CORBA_ULong> refs_{1};
  std::string object_name_;
  std::shared_ptr<orb::ObjectBinding> binding_;
  // Proxies made by a remote narrowing, one per interface, released with this object.
  mutable std::map<const CORBA_TypeInfo*, CORBA_Object*> narrowed_;
  mutable std::mutex narrowed_mutex_;
};

using CORBA_Object_ptr = CORBA_Object*;

namespace orb {
// Gives up one reference (CORBA::release): the release of every reference holder.
struct ReleaseReference {
  static constexpr bool counts_references = true;
  void operator()(CORBA_Object* reference) const;
};

// Owns one reference to a T, CORBA_Object or a proxy class of a contract (anything
// with a static T::_duplicate): assigning adopts, a copy holds a duplicate.
template <class T>
class ReferenceHolder : public CORBA::_var, public Holder<T, ReleaseReference> {
  using Base = Holder<T, ReleaseReference>;

 public:
  using Base::Base;
  ReferenceHolder() = default;
  ReferenceHolder(const ReferenceHolder& other) : Base(T::_duplicate(other.in())) {}
  ReferenceHolder& operator=(T* adopted) {
    Base::operator=(adopted);
    return *this;
  }
  ReferenceHolder& operator=(const ReferenceHolder& other) {
    if (this != &other) Base::operator=(T::_duplicate(other.in()));
    return *this;
  }
  operator T*() const { return this->in(); }
};
}  // namespace orb

// Owns one reference; assigning releases the old one.
class CORBA_Object_var : public orb::ReferenceHolder<CORBA_Object> {
 public:
  using ReferenceHolder::ReferenceHolder;
  using ReferenceHolder::operator=;
};

// Writes the reference as an IOR (nil: empty type id, no profile).
ORBostream& operator<<(ORBostream& out, const CORBA_Object* obj);
// Prints the stringified reference ("IOR:..."), or "nil".
std::ostream& operator<<(std::ostream& out, const CORBA_Object* obj);

namespace CORBA {
void release(CORBA_Object* obj);
inline CORBA_Boolean is_nil(const CORBA_Object* obj) { return obj == nullptr; }
// The ORB's hash of an operation name (carried to _create_request; not on the wire).
CORBA_ULong hash(const char* operation);
}  // namespace CORBA
