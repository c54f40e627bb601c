#include "event_service.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "orb/corba.h"
#include "orb/objects/naming.h"

namespace eventtest {
namespace {
using namespace std::chrono_literals;

// True once the channel factory is bound in the naming service at `naming`.
bool factory_registered(const std::string& naming) {
  try {
    orb::Options options;
    CORBA_ORB orb(options, std::cout, std::clog, std::cerr);
    CORBA_Object_var context = orb.string_to_object(naming.c_str());
    CORBA_Object_var factory = orb::resolve_name(*context, {{"EventChannelFactory", ""}});
    return !CORBA::is_nil(factory);
  } catch (const CORBA_Exception&) {
    return false;
  }
}
}  // namespace

EventService::EventService() {
  // omniEvents needs its port on the command line, like omniNames (see NamingServer).
  for (int attempt = 0; attempt < 5 && !events_; ++attempt) {
    // A fresh state folder each time: omniEvents keeps its first port there.
    const std::string port = std::to_string(orbtest::free_port());
    const std::string state = dir_.file("state" + std::to_string(attempt));
    std::filesystem::create_directory(state);
    const std::vector<std::string> argv = {OMNIEVENTS_PATH, "-f", "-p", port, "-l", state, "-t",
                                           dir_.file("events.trace"), "-ORBendPointPublish",
                                           "giop:tcp:127.0.0.1:" + port, "-ORBInitRef",
                                           "NameService=" + names_.corbaloc()};
    auto process = std::make_unique<testsupport::ServerProcess>(argv, dir_.path(), dir_.file("events.log"));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline && process->running()) {
      if (factory_registered(names_.corbaloc())) {
        events_ = std::move(process);
        events_port_ = port;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  if (!events_) throw std::runtime_error("omniEvents did not start; its log:\n" + log());
}

EventService::~EventService() { stop_channels(); }

std::string EventService::channel_corbaname(const std::string& name) const {
  return "corbaname::" + names_.corbaloc().substr(std::string("corbaloc::").size()) + "#" + name;
}

void EventService::stop_channels() {
  if (events_) events_->stop();
}

std::string EventService::log() const {
  return testsupport::read_file(dir_.file("events.log")) + testsupport::read_file(dir_.file("events.trace"));
}
}  // namespace eventtest
