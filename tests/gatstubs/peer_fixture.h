// A fixture for tests that call the peer through our proxies: one gat_peer per test
// program, reset before each test, and helpers that make proxies of its objects and
// render what an operation returned in the peer's token form (see gat_peer.cpp), so
// a table row can state request and result as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gatstubs/gat.h"
#include "peer_client.h"

namespace gatstubs_test {
class PeerTest : public ::testing::Test {
 public:
  static PeerClient& peer() { return *peer_; }

  // A proxy of the peer object `name`, built by the ORB from the reference's type id.
  template <class X>
  static gat::ProxyVar<X> proxy(const std::string& name) {
    CORBA_Object_var object = CORBA_ORB::instance().string_to_object(peer().ior(name).c_str());
    return X::_narrow(object);
  }

  // "@<peer object name>" for a reference to a peer object, "nil" for nil.
  static std::string reference_name(const CORBA_Object* reference);

 protected:
  static void SetUpTestSuite() { peer_ = std::make_unique<PeerClient>(); }
  static void TearDownTestSuite() { peer_.reset(); }
  void SetUp() override { peer().reset(); }

 private:
  static std::unique_ptr<PeerClient> peer_;
};

std::string quoted(const char* text);
std::string rendered(CORBA_Double value);
std::string rendered(const LongSeq& sequence);
std::string rendered(const CapeReportLine& line);
std::string rendered(const CapeParameterInfoSeq& parameters);
}  // namespace gatstubs_test
