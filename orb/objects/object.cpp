// Object references: reference counting, narrowing, and the transfer of references.
// The remote operations (_is_a, _non_existent, requests) live with the transport.
#include "orb/objects/object.h"

#include <new>
#include <ostream>

#include "orb/objects/binding.h"
#include "orb/objects/invocation.h"
#include "orb/objects/marshal_buffers.h"
#include "orb/objects/typeinfo.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"

namespace {
CORBA_Object* make_plain_object() { return new (std::nothrow) CORBA_Object(); }

// The nil reference: empty type id, no profile.
const orb::Ior& nil_ior() {
  static const orb::Ior nil;
  return nil;
}
}  // namespace

CORBA_Object::CORBA_Object(const char* object_name, unsigned char /*is_proxy*/)
    : object_name_(object_name == nullptr ? "" : object_name) {}

CORBA_Object::~CORBA_Object() {
  for (auto& [type, proxy] : narrowed_) {
    proxy->_release();
  }
}

const CORBA_TypeInfo* CORBA_Object::_desc() {
  // Function-local: proxy descriptions of other translation units name it as their base
  // while they are being constructed at start-up.
  static const CORBA_TypeInfo object_type("Object", "IDL:omg.org/CORBA/Object:1.0", nullptr, &make_plain_object,
                                          nullptr, 0, nullptr, 0, nullptr);
  return &object_type;
}

const CORBA_TypeInfo* CORBA_Object::_type_info() const { return _desc(); }

void* CORBA_Object::_safe_narrow(const CORBA_TypeInfo* type) const {
  if (type == nullptr) {
    return nullptr;
  }
  if (*type == *_desc()) {
    return static_cast<void*>(const_cast<CORBA_Object*>(this));
  }
  if (!binding_) {
    return nullptr;
  }
  CORBA_Object* proxy = nullptr;
  {
    std::lock_guard<std::mutex> lock(narrowed_mutex_);
    auto it = narrowed_.find(type);
    if (it != narrowed_.end()) {
      proxy = it->second;
    }
  }
  if (proxy == nullptr) {
    // Asked without the lock: a remote call must not block other narrowings.
    if (!_is_a(type->repository_id()) || type->factory() == nullptr) {
      return nullptr;
    }
    CORBA_Object* made = type->factory()();
    if (made == nullptr) {
      throw CORBA_NO_MEMORY(std::string("narrowing to ") + type->repository_id() + ": the proxy factory failed");
    }
    if (*made->_type_info() != *type) {
      const std::string made_id = made->_type_info()->repository_id();
      made->_release();
      throw CORBA_INTERNAL(std::string("narrowing to ") + type->repository_id() + ": the factory made a " +
                           made_id + " proxy");
    }
    made->_binding(binding_);
    std::lock_guard<std::mutex> lock(narrowed_mutex_);
    auto [it, inserted] = narrowed_.emplace(type, made);
    if (!inserted) {
      made->_release();  // another thread narrowed to the same interface meanwhile
    }
    proxy = it->second;
  }
  return proxy->_safe_narrow(type);
}

CORBA_Object* CORBA_Object::_duplicate(CORBA_Object* obj) {
  if (obj != nullptr) {
    obj->_ref();
  }
  return obj;
}

void CORBA_Object::_ref() { refs_.fetch_add(1, std::memory_order_relaxed); }

void CORBA_Object::_release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

CORBA_Boolean CORBA_Object::_is_remote() const { return binding_ ? 1 : 0; }

CORBA_MarshalOutBuffer* CORBA_Object::_create_request(const char* operation, CORBA_Boolean response_expected,
                                                      CORBA_ULong /*hash*/) const {
  // The hash is the caller's: GIOP names the operation, so nothing here needs it.
  if (operation == nullptr || *operation == '\0') {
    throw CORBA_BAD_PARAM("_create_request: no operation name");
  }
  if (!_binding()) {
    throw CORBA_INV_OBJREF(std::string("request '") + operation + "' on an object that has no reference");
  }
  return orb::create_request(_binding(), operation, response_expected != 0).release();
}

CORBA_MarshalInBuffer* CORBA_Object::_invoke(CORBA_MarshalOutBuffer* request) const {
  if (request == nullptr) {
    throw CORBA_BAD_PARAM("_invoke: no request");
  }
  return orb::invoke(*request).release();
}

CORBA_Boolean CORBA_Object::_is_a(const char* repository_id) const {
  if (repository_id == nullptr) {
    throw CORBA_BAD_PARAM("_is_a: no repository id");
  }
  if (!_binding()) {
    return _type_info()->is_a(repository_id) ? 1 : 0;
  }
  CORBA_MarshalOutBuffer_var request = _create_request("_is_a", 1, CORBA::hash("_is_a"));
  *request << repository_id;
  CORBA_MarshalInBuffer_var reply = _invoke(request);
  CORBA_Boolean answer = 0;
  *reply >> answer;
  reply->read_to_end();
  return answer;
}

CORBA_Boolean CORBA_Object::_non_existent() const {
  if (!_binding()) {
    return 0;
  }
  try {
    CORBA_MarshalOutBuffer_var request = _create_request("_non_existent", 1, CORBA::hash("_non_existent"));
    CORBA_MarshalInBuffer_var reply = _invoke(request);
    CORBA_Boolean answer = 0;
    *reply >> answer;
    reply->read_to_end();
    return answer;
  } catch (const CORBA_OBJECT_NOT_EXIST&) {
    return 1;
  }
}

void orb::ReleaseReference::operator()(CORBA_Object* reference) const { CORBA::release(reference); }

ORBostream& operator<<(ORBostream& out, const CORBA_Object* obj) {
  const orb::Ior& ior = obj != nullptr && obj->_binding() ? obj->_binding()->ior() : nil_ior();
  if (out.is_text()) {
    out << orb::to_ior_string(ior);
  } else {
    orb::write_ior(out, ior);
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const CORBA_Object* obj) {
  if (obj == nullptr || !obj->_binding()) {
    return out << "nil";
  }
  return out << orb::to_ior_string(obj->_binding()->ior());
}

namespace CORBA {
void release(CORBA_Object* obj) {
  if (obj != nullptr) {
    obj->_release();
  }
}

// FNV-1a: cheap, stable across runs and platforms.
CORBA_ULong hash(const char* operation) {
  CORBA_ULong h = 2166136261u;
  for (const char* c = operation; c != nullptr && *c != '\0'; ++c) {
    h ^= static_cast<unsigned char>(*c);
    h *= 16777619u;
  }
  return h;
}
}  // namespace CORBA
