// The far ends the interop tests and benchmarks start on 127.0.0.1: the omniORB test
// server of echo.idl and omniNames. Each is stopped when its object goes out of scope,
// also when a test fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crafted_peer.h"
#include "process.h"

namespace orbtest {

// The server's TLS files (PEM); with them it serves TLS beside plain text.
struct EchoTls {
  std::string certificate;
  std::string key;
  std::string ca;
  bool require_client_certificate = false;
};

class EchoServer {
 public:
  // `omni_options` go to the omniORB server (-ORBmaxGIOPVersion 1.0, say).
  explicit EchoServer(const std::vector<std::string>& omni_options = {}, const EchoTls* tls = nullptr);
  const std::string& echo_ior() const { return echo_ior_; }
  const std::string& forwarder_ior() const { return forwarder_ior_; }
  std::uint16_t port() const { return port_; }
  std::uint16_t tls_port() const { return tls_port_; }  // 0 without TLS
  // corbaloc::127.0.0.1:PORT/Echo, in IIOP version `version` ("1.0".."1.2"; empty: the default).
  std::string echo_corbaloc(const std::string& version = "") const;
  // corbaloc:ssliop:VERSION@127.0.0.1:TLS_PORT/Echo.
  std::string echo_ssliop_corbaloc(const std::string& version) const;
  std::string log() const;
  // Kills the server at once (no orderly close of its connections).
  void kill() { process_->kill_now(); }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ServerProcess> process_;
  std::string echo_ior_;
  std::string forwarder_ior_;
  std::uint16_t port_ = 0;
  std::uint16_t tls_port_ = 0;
};

class NamingServer {
 public:
  NamingServer();
  std::uint16_t port() const { return port_; }
  std::string corbaloc() const;  // corbaloc::127.0.0.1:PORT/NameService

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ServerProcess> process_;
  std::uint16_t port_ = 0;
};

// A TCP port on 127.0.0.1 that was free a moment ago (for programs that cannot pick one).
std::uint16_t free_port();

}  // namespace orbtest
