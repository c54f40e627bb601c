// Type descriptions of interfaces: name, repository id, the factory that makes a
// proxy of the interface, and the descriptions of its direct IDL bases.
//
// Every description registers itself by repository id while it exists, so that a
// reference arriving with a known type id becomes a proxy of that interface.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "orb/wire/types.h"

class CORBA_TypeInfo {
 public:
  // Makes a new proxy (reference count 1, no reference set yet); null when out of memory.
  using Factory = CORBA_Object* (*)();

  // The classic argument list: name, repository id, an unused function slot (null),
  // the factory, four unused slots (null, 0, null, 0), then the descriptions of the
  // direct bases, ended by a null pointer.
  template <class... Bases>
  CORBA_TypeInfo(const char* name, const char* repository_id, const void* /*unused*/, Factory factory,
                 const void* /*unused*/, CORBA_ULong /*unused*/, const void* /*unused*/, CORBA_ULong /*unused*/,
                 Bases... bases_then_null)
      : CORBA_TypeInfo(name, repository_id, factory, {static_cast<const CORBA_TypeInfo*>(bases_then_null)...}) {}
  ~CORBA_TypeInfo();
  CORBA_TypeInfo(const CORBA_TypeInfo&) = delete;
  CORBA_TypeInfo& operator=(const CORBA_TypeInfo&) = delete;

  const char* name() const { return name_; }
  const char* repository_id() const { return repository_id_; }
  Factory factory() const { return factory_; }
  const std::vector<const CORBA_TypeInfo*>& bases() const { return bases_; }

  // Same interface: same repository id.
  bool operator==(const CORBA_TypeInfo& other) const;
  bool operator!=(const CORBA_TypeInfo& other) const { return !(*this == other); }
  // True when this interface is `repository_id` or derives from it, directly or not.
  bool is_a(const char* repository_id) const;

  // The registered description with this repository id, or null.
  static const CORBA_TypeInfo* find(const char* repository_id);

 private:
  CORBA_TypeInfo(const char* name, const char* repository_id, Factory factory,
                 std::initializer_list<const CORBA_TypeInfo*> bases_then_null);

  const char* name_;
  const char* repository_id_;
  Factory factory_;
  std::vector<const CORBA_TypeInfo*> bases_;
};
