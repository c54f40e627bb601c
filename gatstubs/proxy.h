// The plumbing every client proxy class has, written once.
//
// A proxy class X of an IDL interface derives from Proxy<X, IDL bases of X...>, which
// makes every IDL base and CORBA_Object virtual bases of X: a proxy has one
// CORBA_Object part (the reference and its count) shared by all its base views. X
// declares its operations, a constructor that builds the CORBA_Object part with the
// object name and the proxy flag 1, and `static const CORBA_TypeInfo _info`, its type
// description (defined in catalogue.cpp). Proxy<X, ...> supplies:
//   _desc, _nil, _duplicate, _narrow, _bind, _factory, describe (builds _info),
//   and the overrides of CORBA_Object::_type_info and CORBA_Object::_safe_narrow.
// Narrowing to X itself or to any IDL ancestor is answered locally (nearest ancestor
// first); anything else goes to the ORB's general narrowing (a remote _is_a).
//
// Also here: the reference holder ProxyVar<X> (named X_var by the contract) and the
// reference transfers: `out << x` writes the reference (nil as nil), `in >> x` reads
// one into a proxy-pointer variable, releasing the reference it held.
#pragma once

#include <iosfwd>
#include <istream>
#include <new>
#include <ostream>
#include <type_traits>

#include "orb/corba.h"

namespace gat {
template <class Self, class... Bases>
class Proxy : public virtual CORBA_Object, public virtual Bases... {
 public:
  static const CORBA_TypeInfo* _desc() { return &Self::_info; }
  static Self* _nil() { return nullptr; }
  static Self* _duplicate(Self* proxy) {
    if (proxy != nullptr) static_cast<CORBA_Object*>(proxy)->_ref();
    return proxy;
  }
  // A new reference to `object` viewed as Self, owned by the caller; nil when `object`
  // is nil or not a Self. The reference passed in keeps its own count.
  static Self* _narrow(CORBA_Object* object) {
    if (object == CORBA_Object::_nil()) return _nil();
    return _duplicate(static_cast<Self*>(object->_safe_narrow(_desc())));
  }
  static Self* _bind(const char* object_name = nullptr, const char* host_name = nullptr,
                     const CORBA_BindOptions* options = nullptr, CORBA_ORB* orb = nullptr) {
    CORBA_Object_var bound =
        CORBA_Object::_bind_to_object(_desc()->repository_id(), object_name, host_name, options, orb);
    return _narrow(bound);
  }
  // What the ORB calls to make a proxy for a reference whose type id is Self's.
  static CORBA_Object* _factory() { return new (std::nothrow) Self(); }

  // The type description of Self: its name, repository id, factory and the
  // descriptions of its direct IDL bases in declaration order.
  static CORBA_TypeInfo describe(const char* name, const char* repository_id) {
    if constexpr (sizeof...(Bases) == 0) {
      return CORBA_TypeInfo(name, repository_id, nullptr, &_factory, nullptr, 0, nullptr, 0, CORBA_Object::_desc(),
                            nullptr);
    } else {
      return CORBA_TypeInfo(name, repository_id, nullptr, &_factory, nullptr, 0, nullptr, 0, Bases::_desc()...,
                            nullptr);
    }
  }

  // The view of `self` as `type` when that is Self or one of its IDL ancestors
  // (depth first through the base list, so the nearest ancestor is tried first); null
  // otherwise.
  static void* _local_view(Self* self, const CORBA_TypeInfo& type) {
    if (type == *_desc()) return self;
    void* view = nullptr;
    (void)(((view = Bases::_local_view(self, type)) != nullptr) || ...);
    return view;
  }

  const CORBA_TypeInfo* _type_info() const override { return _desc(); }
  void* _safe_narrow(const CORBA_TypeInfo* type) const override {
    if (type != nullptr) {
      if (void* view = _local_view(const_cast<Self*>(static_cast<const Self*>(this)), *type)) return view;
    }
    return CORBA_Object::_safe_narrow(type);
  }

 protected:
  Proxy() = default;
  ~Proxy() override = default;
};

template <class X>
constexpr bool is_proxy_v = std::is_base_of_v<CORBA_Object, X> && !std::is_same_v<X, CORBA_Object>;

// Owns one reference to an X (the contract's X_var); a copy holds a duplicate. A
// class of its own, so that the reference transfers below match only proxy holders.
template <class X>
class ProxyVar : public orb::ReferenceHolder<X> {
 public:
  using orb::ReferenceHolder<X>::ReferenceHolder;
  using orb::ReferenceHolder<X>::operator=;
};
}  // namespace gat

// The reference transfers, for every proxy class and its holder.
template <class X, class = std::enable_if_t<gat::is_proxy_v<X>>>
ORBostream& operator<<(ORBostream& out, X* proxy) {
  return out << static_cast<const CORBA_Object*>(proxy);
}

// Reads a reference as an X into `proxy`. The reference `proxy` held is released
// exactly once, also when the read fails; `proxy` is then nil.
template <class X, class = std::enable_if_t<gat::is_proxy_v<X>>>
ORBistream& operator>>(ORBistream& in, X*& proxy) {
  CORBA_Object_var held = static_cast<CORBA_Object*>(proxy);
  proxy = nullptr;
  held = CORBA_Object::_read(in, X::_desc());
  proxy = X::_narrow(held);
  return in;
}

template <class X, class = std::enable_if_t<gat::is_proxy_v<X>>>
std::ostream& operator<<(std::ostream& text, X* proxy) {
  return text << static_cast<const CORBA_Object*>(proxy);
}

template <class X, class = std::enable_if_t<gat::is_proxy_v<X>>>
std::istream& operator>>(std::istream& text, X*& proxy) {
  ORBistream in(text);
  in >> proxy;
  return text;
}

template <class X>
ORBostream& operator<<(ORBostream& out, const gat::ProxyVar<X>& holder) {
  return out << holder.in();
}

template <class X>
ORBistream& operator>>(ORBistream& in, gat::ProxyVar<X>& holder) {
  X* proxy = holder._retn();
  in >> proxy;  // releases the old reference, leaves nil on failure
  holder = proxy;
  return in;
}

template <class X>
std::ostream& operator<<(std::ostream& text, const gat::ProxyVar<X>& holder) {
  return text << holder.in();
}

template <class X>
std::istream& operator>>(std::istream& text, gat::ProxyVar<X>& holder) {
  ORBistream in(text);
  in >> holder;
  return text;
}
