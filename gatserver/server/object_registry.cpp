#include "server/object_registry.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "server/served_object.h"

namespace gatserver {

ObjectRegistry::ObjectRegistry(PortableServer::POA_ptr objects, PortableServer::POA_ptr ins)
    : objects_(PortableServer::POA::_duplicate(objects)), ins_(PortableServer::POA::_duplicate(ins)) {}

PortableServer::ObjectId_var ObjectRegistry::object_id(std::uint64_t number) {
  if (number == 1) return PortableServer::string_to_ObjectId(component_object_key);
  return PortableServer::string_to_ObjectId(std::to_string(number).c_str());
}

CORBA::Object_ptr ObjectRegistry::activate(ServedObject& servant) {
  std::uint64_t number;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if ((last_number_ == 0) != (servant.group() == ObjectGroup::component)) {
      throw std::logic_error("the component must be the first object activated, and the only one of its group");
    }
    number = ++last_number_;
    live_entries_.emplace(number, LiveEntry{servant.group(), &servant});
    auto known = std::find_if(interface_names_.begin(), interface_names_.end(),
                              [&](const char* name) { return std::strcmp(name, servant.interface_name()) == 0; });
    if (known == interface_names_.end()) known = interface_names_.insert(known, servant.interface_name());
    interface_of_.push_back(static_cast<std::uint8_t>(known - interface_names_.begin()));
    ++live_[static_cast<std::size_t>(servant.group())];
  }
  servant.number_ = number;
  PortableServer::ObjectId_var id = object_id(number);
  poa_of(number)->activate_object_with_id(id.in(), &servant);
  return poa_of(number)->id_to_reference(id.in());
}

void ObjectRegistry::deactivate(ServedObject& servant) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto entry = live_entries_.find(servant.number());
    if (entry == live_entries_.end()) return;
    --live_[static_cast<std::size_t>(entry->second.group)];
    live_entries_.erase(entry);
  }
  PortableServer::ObjectId_var id = object_id(servant.number());
  poa_of(servant.number())->deactivate_object(id.in());
}

std::optional<std::uint64_t> ObjectRegistry::number_of(CORBA::Object_ptr object) {
  if (CORBA::is_nil(object)) return std::nullopt;
  try {
    PortableServer::ObjectId_var id = objects_->reference_to_id(object);
    CORBA::String_var text = PortableServer::ObjectId_to_string(id.in());
    std::uint64_t number = 0;
    const char* end = text.in() + std::char_traits<char>::length(text.in());
    const auto [last, ec] = std::from_chars(text.in(), end, number);
    if (ec != std::errc() || last != end) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    if (number < 2 || number > last_number_) return std::nullopt;
    return number;
  } catch (const PortableServer::POA::WrongAdapter&) {
  } catch (const CORBA::Exception&) {
    return std::nullopt;
  }
  try {
    PortableServer::ObjectId_var id = ins_->reference_to_id(object);
    CORBA::String_var text = PortableServer::ObjectId_to_string(id.in());
    if (std::string(text.in()) == component_object_key) return 1;
  } catch (const CORBA::Exception&) {
  }
  return std::nullopt;
}

PortableServer::Servant_var<ServedObject> ObjectRegistry::find(CORBA::Object_ptr object) {
  PortableServer::Servant_var<ServedObject> found;
  const std::optional<std::uint64_t> number = number_of(object);
  if (!number) return found;
  std::lock_guard<std::mutex> lock(mutex_);
  auto entry = live_entries_.find(*number);
  if (entry != live_entries_.end()) {
    entry->second.servant->_add_ref();
    found = entry->second.servant;
  }
  return found;
}

std::string ObjectRegistry::describe(CORBA::Object_ptr object) {
  if (CORBA::is_nil(object)) return "nil";
  const std::optional<std::uint64_t> number = number_of(object);
  if (!number) return "foreign";
  std::lock_guard<std::mutex> lock(mutex_);
  return std::string(interface_name_of(*number)) + "#" + std::to_string(*number);
}

const char* ObjectRegistry::interface_name_of(std::uint64_t number) const {
  return interface_names_[interface_of_[number - 1]];
}

CORBA::Object_ptr ObjectRegistry::reference(const ServedObject& servant) {
  PortableServer::ObjectId_var id = object_id(servant.number());
  return poa_of(servant.number())->id_to_reference(id.in());
}

CORBA::Object_ptr ObjectRegistry::component_reference() const {
  PortableServer::ObjectId_var id = object_id(1);
  return ins_->id_to_reference(id.in());
}

std::array<std::int64_t, object_group_count> ObjectRegistry::live_counts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_;
}

}  // namespace gatserver
