// Interface descriptions and their registry by repository id.
#include "orb/objects/typeinfo.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {
// Descriptions are static objects spread over many translation units; a
// function-local registry exists before the first of them registers.
struct TypeRegistry {
  std::mutex mutex;
  std::map<std::string, const CORBA_TypeInfo*, std::less<>> by_id;
};

TypeRegistry& registry() {
  static TypeRegistry instance;
  return instance;
}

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
  TypeRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The first description of an id wins; a duplicate never replaces a live entry.
  r.by_id.emplace(repository_id_, this);
}

CORBA_TypeInfo::~CORBA_TypeInfo() {
  if (repository_id_ == nullptr) {
    return;
  }
  TypeRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.by_id.find(std::string_view(repository_id_));
  if (it != r.by_id.end() && it->second == this) {
    r.by_id.erase(it);
  }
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
  if (repository_id == nullptr) {
    return nullptr;
  }
  TypeRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.by_id.find(std::string_view(repository_id));
  return it == r.by_id.end() ? nullptr : it->second;
}
