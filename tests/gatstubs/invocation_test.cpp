// Re-sending after CORBA_TRANSIENT: only a TRANSIENT from _invoke is retried, from
// the caller's unchanged arguments, at most -ORBtransientRetries times (default 5)
// with a growing pause; after that the TRANSIENT reaches the caller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "gatstubs/gat.h"
#include "gatstubs/invocation.h"
#include "orb/wire/ior.h"
#include "crafted_peer.h"
#include "peer_fixture.h"

namespace gatstubs_test {
namespace {
using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// Sum of the pauses before five re-sends: 50 + 100 + 200 + 400 + 800 ms.
constexpr std::chrono::milliseconds default_pauses{1550};
// Far above what the bounded re-sends take: only a hang gets here.
constexpr std::chrono::seconds hang_bound{10};

class TransientReply : public PeerTest {
 protected:
  ICapeNumericProcessGraph_var graph = proxy<ICapeNumericProcessGraph>("ICapeNumericProcessGraph");
};

TEST_F(TransientReply, OnceThenSuccessSendsTwoIdenticalRequests) {
  peer().answer("ICapeNumericProcessGraph", "GetStreamWeight", "system TRANSIENT");
  peer().answer("ICapeNumericProcessGraph", "GetStreamWeight", "return 0.30000000000000004");
  EXPECT_EQ(rendered(graph->GetStreamWeight(-4)), "0.30000000000000004");
  EXPECT_THAT(peer().requests(),
              ElementsAre("ICapeNumericProcessGraph GetStreamWeight -4", "ICapeNumericProcessGraph GetStreamWeight -4"));
}

TEST_F(TransientReply, OnceThenSuccessResendsEveryArgument) {
  peer().answer("ICapeNumericProcessGraph", "AddStreamWeight", "system TRANSIENT");
  peer().answer("ICapeNumericProcessGraph", "AddStreamWeight", "return");
  graph->AddStreamWeight(6, 0.1);
  EXPECT_THAT(peer().requests(), ElementsAre("ICapeNumericProcessGraph AddStreamWeight 6 0.10000000000000001",
                                             "ICapeNumericProcessGraph AddStreamWeight 6 0.10000000000000001"));
}

TEST_F(TransientReply, AlwaysTransientGivesUpAfterTheBound) {
  peer().answer("ICapeNumericProcessGraph", "GetStreamCount", "system TRANSIENT");
  ICapeNumericFlowsheet* flowsheet = graph.in();
  const Clock::time_point start = Clock::now();
  EXPECT_THROW(flowsheet->GetStreamCount(), CORBA_TRANSIENT);
  const Clock::duration took = Clock::now() - start;
  EXPECT_EQ(peer().requests().size(), 6u);  // the first send and five re-sends
  EXPECT_GE(took, default_pauses);
  EXPECT_LT(took, hang_bound);
}

TEST_F(TransientReply, OtherSystemExceptionsAreNotRetried) {
  peer().answer("ICapeNumericProcessGraph", "RemoveStream", "system OBJECT_NOT_EXIST");
  EXPECT_THROW(graph->RemoveStream(3), CORBA_OBJECT_NOT_EXIST);
  EXPECT_THAT(peer().requests(), ElementsAre("ICapeNumericProcessGraph RemoveStream 3"));
}

TEST_F(TransientReply, TransientWhileWritingIsNotRetried) {
  int writes = 0;
  const CORBA_Object& target = *graph.in();
  EXPECT_THROW(gat::detail::invoke(
                   target, "RemoveStream",
                   [&](ORBostream&) {
                     ++writes;
                     throw CORBA_TRANSIENT("writing the argument");
                   },
                   [](ORBistream&) {}),
               CORBA_TRANSIENT);
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(peer().requests().empty());
}

// Stands in for a CORBA_Object whose request cannot even be created.
struct UncreatableRequests {
  mutable int creates = 0;
  mutable int invokes = 0;
  CORBA_MarshalOutBuffer* _create_request(const char*, CORBA_Boolean, CORBA_ULong) const {
    ++creates;
    throw CORBA_TRANSIENT("creating the request");
  }
  CORBA_MarshalInBuffer* _invoke(CORBA_MarshalOutBuffer*) const {
    ++invokes;
    return nullptr;
  }
  std::shared_ptr<orb::ObjectBinding> _binding() const { return nullptr; }
};

TEST(Invocation, TransientWhileCreatingIsNotRetried) {
  UncreatableRequests target;
  EXPECT_THROW(gat::detail::invoke(
                   target, "GetLineCount", [](ORBostream&) {}, [](ORBistream&) { return 0; }),
               CORBA_TRANSIENT);
  EXPECT_EQ(target.creates, 1);
  EXPECT_EQ(target.invokes, 0);
}

TEST(TransientRetries, AllowsExactlyTheBound) {
  gat::detail::TransientRetries none(0);
  EXPECT_FALSE(none.pause_before_resend());
  gat::detail::TransientRetries two(2);
  EXPECT_TRUE(two.pause_before_resend());
  EXPECT_TRUE(two.pause_before_resend());
  EXPECT_FALSE(two.pause_before_resend());
}

TEST(TransientRetries, DefaultsToTheOrbOption) {
  EXPECT_EQ(CORBA_ORB::instance().options().transient_retries, 5);
}

TEST(ServerDown, TheCallEndsWithTransientWithinTheBound) {
  orb::IiopProfile profile;
  profile.major = 1;
  profile.minor = 2;
  profile.host = "127.0.0.1";
  profile.port = orbtest::closed_port();
  profile.object_key = {'g', 'o', 'n', 'e'};
  orb::Ior ior;
  ior.type_id = "IDL:ICapeNumericGATComponent:1.0";
  ior.profiles.push_back(orb::TaggedProfile::of(profile));
  CORBA_Object_var object = CORBA_ORB::instance().string_to_object(orb::to_ior_string(ior).c_str());
  ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_narrow(object);
  ASSERT_FALSE(CORBA::is_nil(component.in()));
  const Clock::time_point start = Clock::now();
  EXPECT_THROW(component->Shutdown(), CORBA_TRANSIENT);
  EXPECT_LT(Clock::now() - start, hang_bound);
}
}  // namespace
}  // namespace gatstubs_test
