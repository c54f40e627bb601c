#include "servers.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "orb/wire/ior.h"

namespace orbtest {
namespace {
using namespace std::chrono_literals;

std::uint16_t bound_port(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

int bind_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind a port on 127.0.0.1");
  }
  return fd;
}

bool accepts_connections(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

std::uint16_t free_port() {
  const int fd = bind_loopback(0);
  const std::uint16_t port = bound_port(fd);
  ::close(fd);
  return port;
}

EchoServer::EchoServer(const std::vector<std::string>& omni_options, const EchoTls* tls) {
  std::vector<std::string> argv = {ECHO_SERVER_PATH, "--ior-file", dir_.file("ior.txt"), "-ORBendPoint",
                                   "giop:tcp:127.0.0.1:0", "-ORBgiopMaxMsgSize", "209715200"};
  if (tls != nullptr) {
    argv.insert(argv.end(), {"--tls-cert", tls->certificate, "--tls-key", tls->key, "--tls-ca", tls->ca,
                             "-ORBendPoint", "giop:ssl:127.0.0.1:0"});
    if (tls->require_client_certificate) argv.push_back("--tls-require-client-cert");
  }
  argv.insert(argv.end(), omni_options.begin(), omni_options.end());
  process_ = std::make_unique<testsupport::ServerProcess>(argv, dir_.path(), dir_.file("server.log"));
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!testsupport::file_exists(dir_.file("ior.txt"))) {
    if (!process_->running() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("orb_echo_server did not publish its references; its log:\n" + log());
    }
    std::this_thread::sleep_for(10ms);
  }
  std::istringstream lines(testsupport::read_file(dir_.file("ior.txt")));
  std::string name, ior;
  while (lines >> name >> ior) {
    (name == "echo" ? echo_ior_ : forwarder_ior_) = ior;
  }
  const orb::Ior parsed = orb::parse_ior_string(echo_ior_);
  const orb::IiopProfile& profile = *parsed.iiop_profiles().at(0);
  port_ = profile.port;
  if (profile.ssl) tls_port_ = profile.ssl->port;
}

std::string EchoServer::echo_corbaloc(const std::string& version) const {
  return "corbaloc:iiop:" + (version.empty() ? "" : version + "@") + "127.0.0.1:" + std::to_string(port_) + "/Echo";
}

std::string EchoServer::echo_ssliop_corbaloc(const std::string& version) const {
  return "corbaloc:ssliop:" + version + "@127.0.0.1:" + std::to_string(tls_port_) + "/Echo";
}

std::string EchoServer::log() const { return testsupport::read_file(dir_.file("server.log")); }

NamingServer::NamingServer() {
  // omniNames needs its port on the command line; a port taken between free_port and its
  // start makes it exit, and then the next port is tried.
  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    const std::uint16_t port = free_port();
    const std::vector<std::string> argv = {OMNINAMES_PATH, "-start", std::to_string(port), "-always",
                                           "-datadir", dir_.path(), "-ORBendPoint",
                                           "giop:tcp:127.0.0.1:" + std::to_string(port)};
    process_ = std::make_unique<testsupport::ServerProcess>(argv, dir_.path(), dir_.file("names.log"));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline && process_->running()) {
      if (accepts_connections(port)) {
        port_ = port;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  if (port_ == 0) {
    throw std::runtime_error("omniNames did not start; its log:\n" + testsupport::read_file(dir_.file("names.log")));
  }
}

std::string NamingServer::corbaloc() const { return "corbaloc::127.0.0.1:" + std::to_string(port_) + "/NameService"; }

}  // namespace orbtest
