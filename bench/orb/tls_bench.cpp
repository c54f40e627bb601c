// IIOP over TLS beside plain TCP, against one omniORB test server (orb_echo_server)
// that serves both, with certificates made for the run by the openssl command line:
// - a null call (ping) on a kept connection, plain and TLS (1.3, as negotiated);
// - setting up a connection: TCP connect, and TCP connect plus TLS handshake with the
//   server's certificate verified, each followed by one null call on it.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>

#include "echo_proxy.h"
#include "orb/corba.h"
#include "orb/transport/connection_pool.h"
#include "servers.h"
#include "tls_certificates.h"

namespace {

const testsupport::TlsCertificates& certificates() {
  static const testsupport::TlsCertificates certs;
  return certs;
}

orbtest::EchoServer& server() {
  static orbtest::EchoTls tls{certificates().server().certificate, certificates().server().key, certificates().ca(),
                              false};
  static orbtest::EchoServer s({}, &tls);
  return s;
}

CORBA_ORB& client_orb() {
  static CORBA_ORB orb = [] {
    orb::Options options;
    options.tls.ca_file = certificates().ca();
    return CORBA_ORB(options, std::cout, std::clog, std::cerr);
  }();
  return orb;
}

const orbtest::Echo& echo(bool tls) {
  static orbtest::Ref<orbtest::Echo> plain = orbtest::echo_from_string(server().echo_corbaloc("1.2"), client_orb());
  static orbtest::Ref<orbtest::Echo> secured = orbtest::echo_from_string(server().echo_ior(), client_orb());
  return tls ? *secured : *plain;
}

void BM_NullCall(benchmark::State& state) {
  const bool tls = state.range(0) != 0;
  const orbtest::Echo& e = echo(tls);
  e.ping();
  for (auto _ : state) {
    e.ping();
  }
  state.SetLabel(tls ? "TLS" : "plain TCP");
}
BENCHMARK(BM_NullCall)->Arg(0)->Arg(1)->ArgName("tls")->UseRealTime();

// A fresh connection for every iteration: the pool is emptied first.
void BM_ConnectionSetUp(benchmark::State& state) {
  const bool tls = state.range(0) != 0;
  const orbtest::Echo& e = echo(tls);
  for (auto _ : state) {
    orb::connection_pool().clear();
    e.ping();
  }
  state.SetLabel(tls ? "TCP connect + TLS handshake + null call" : "TCP connect + null call");
}
BENCHMARK(BM_ConnectionSetUp)->Arg(0)->Arg(1)->ArgName("tls")->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
