// A scratch event service for the tests: omniNames and omniEvents on 127.0.0.1, each in a
// folder of its own, both stopped when the object goes (also when a test fails).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "servers.h"

namespace eventtest {
class EventService {
 public:
  EventService();
  ~EventService();
  EventService(const EventService&) = delete;
  EventService& operator=(const EventService&) = delete;

  // The ORB options that lead a client to this service.
  std::vector<std::string> orb_options() const { return {"-ORBInitRef", "NameService=" + names_.corbaloc()}; }
  std::string naming_corbaloc() const { return names_.corbaloc(); }
  // The channel factory's own reference (the service publishes it under this key).
  std::string factory_corbaloc() const { return "corbaloc::127.0.0.1:" + events_port_ + "/omniEvents"; }
  // A reference text that omniORB resolves to the channel bound as `name`.
  std::string channel_corbaname(const std::string& name) const;
  // Stops omniEvents (omniNames keeps running).
  void stop_channels();
  std::string log() const;

 private:
  orbtest::NamingServer names_;
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ServerProcess> events_;
  std::string events_port_;
};
}  // namespace eventtest
