// The component's objects by number. Numbers count from 1 in creation order (the
// component is #1) and are never reused; a number's interface stays known after
// its object is destroyed, so log lines and refusals can still name it. That costs
// one byte per number: a destroyed object's entry is dropped, so a long-running
// server's memory stays flat however many runs create and destroy objects. Each object is active
// in the POA under its number as object id; the component lives in omniORB's
// INS POA under "GATComponent", so corbaloc::host:port/GATComponent reaches it.
// Thread-safe.
#pragma once

#include <omniORB4/CORBA.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gatserver {

class ServedObject;

enum class ObjectGroup { component, flowsheet_factory, flowsheet, analysis_factory, analysis };
inline constexpr std::size_t object_group_count = 5;

inline constexpr const char* component_object_key = "GATComponent";

class ObjectRegistry {
 public:
  ObjectRegistry(PortableServer::POA_ptr objects, PortableServer::POA_ptr ins);

  // Numbers and activates a servant and returns its reference. The POA then
  // holds a reference count of the servant; the caller keeps its own.
  CORBA::Object_ptr activate(ServedObject& servant);
  // Deactivates; the POA drops the servant once calls in progress are done.
  void deactivate(ServedObject& servant);

  // The live servant behind a reference, with a reference count taken, or null
  // for nil, foreign and destroyed objects.
  PortableServer::Servant_var<ServedObject> find(CORBA::Object_ptr object);
  // How a request log names a reference: "<Interface>#<n>", "foreign" or "nil".
  std::string describe(CORBA::Object_ptr object);
  CORBA::Object_ptr reference(const ServedObject& servant);
  CORBA::Object_ptr component_reference() const;

  // Live objects of each group.
  std::array<std::int64_t, object_group_count> live_counts() const;

 private:
  struct LiveEntry {
    ObjectGroup group;
    ServedObject* servant;  // the POA owns the servant
  };
  std::optional<std::uint64_t> number_of(CORBA::Object_ptr object);
  const char* interface_name_of(std::uint64_t number) const;
  PortableServer::POA_ptr poa_of(std::uint64_t number) const { return number == 1 ? ins_.in() : objects_.in(); }
  static PortableServer::ObjectId_var object_id(std::uint64_t number);

  PortableServer::POA_var objects_;
  PortableServer::POA_var ins_;
  mutable std::mutex mutex_;
  std::uint64_t last_number_ = 0;
  std::unordered_map<std::uint64_t, LiveEntry> live_entries_;
  // interface_of_[n-1] indexes interface_names_: the interface of object #n.
  std::vector<const char*> interface_names_;
  std::vector<std::uint8_t> interface_of_;
  std::array<std::int64_t, object_group_count> live_{};
};

}  // namespace gatserver
