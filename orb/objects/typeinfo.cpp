// Interface descriptions and their registry by repository id.
#include "orb/objects/typeinfo.h"

#include <cstring>

#include "orb/wire/registry.h"

namespace {
using TypeRegistry = orb::RepositoryRegistry<CORBA_TypeInfo>;

bool same_id(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}
}  // namespace

CORBA_TypeInfo::CORBA_TypeInfo(const char* name, const char* repository_id, Factory factory,
                               std::initializer_list<const CORBA_TypeInfo*> bases_then_null)
    : name_(name), repository_id_(repository_id), factory_(factory) {
  for (const CORBA_TypeInfo* base : bases_then_null) {
    if (base == nullptr) {
      break;
    }
    bases_.push_back(base);
  }
  if (repository_id_ == nullptr) {
    return;
  }
  TypeRegistry::add(repository_id_, this);
}

CORBA_TypeInfo::~CORBA_TypeInfo() {
  if (repository_id_ == nullptr) {
    return;
  }
  TypeRegistry::remove(repository_id_, this);
}

bool CORBA_TypeInfo::operator==(const CORBA_TypeInfo& other) const {
  return this == &other || same_id(repository_id_, other.repository_id_);
}

bool CORBA_TypeInfo::is_a(const char* repository_id) const {
  if (same_id(repository_id_, repository_id)) {
    return true;
  }
  for (const CORBA_TypeInfo* base : bases_) {
    if (base->is_a(repository_id)) {
      return true;
    }
  }
  return false;
}

const CORBA_TypeInfo* CORBA_TypeInfo::find(const char* repository_id) {
  return TypeRegistry::find(repository_id);
}
