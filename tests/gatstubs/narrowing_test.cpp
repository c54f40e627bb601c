// Narrowing, duplication and the reading of references, counted at the peer (every
// request it receives, _is_a included) and on the proxies' reference counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "gatstubs/gat.h"
#include "peer_fixture.h"

namespace gatstubs_test {
namespace {
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The row carries a callable instead of pointers, so nothing is narrowed while the table is being
// built; NarrowToBase runs it inside the test body. std::function also hides the From and To
// types, which lets rows for different pairs sit in one list.
struct BaseNarrowRow {
  std::string name;
  // Narrows a proxy of the object to one base; returns the base view's CORBA_Object
  // part (one new reference, released here) and the original's, to compare.
  std::function<std::pair<const CORBA_Object*, const CORBA_Object*>()> narrow;
};

// Rows print as their name in test listings.
void PrintTo(const BaseNarrowRow& row, std::ostream* out) { *out << row.name; }

// The CORBA_Object part of a proxy the test has just made, to read its count. Bound
// as a reference: converting the proxy pointer to its virtual base would test it for
// null first, and reading the count on that null path is what a compiler rightly
// warns about.
template <class Holder>
const CORBA_Object& object_part(const Holder& proxy) {
  // The result owns nothing and is good only while a holder keeps the proxy alive. The proxy must
  // not be nil, which is why tests assert a narrowed result before passing it here.
  return *proxy.in();
}

template <class From, class To>
BaseNarrowRow to_base(const char* name, const char* object) {
  // The lambda copies the pointer, not the text, so the object name must outlive the row; the
  // string literals used below do.
  return {name, [object] {
            gat::ProxyVar<From> from = PeerTest::proxy<From>(object);
            const CORBA_ULong before = object_part(from)._ref_count();
            gat::ProxyVar<To> to = To::_narrow(from.in());
            // Both views share one count, so a local narrowing shows on the original as exactly
            // one more reference, for example 1 before and 2 after.
            EXPECT_EQ(object_part(from)._ref_count(), before + 1);
            // Both holders release when the lambda returns, after the pair is built. The caller
            // may therefore compare these addresses but must not dereference them.
            return std::make_pair<const CORBA_Object*, const CORBA_Object*>(to.in(), from.in());
          }};
}

class NarrowToBase : public PeerTest, public ::testing::WithParamInterface<BaseNarrowRow> {};

TEST_P(NarrowToBase, IsLocalAndSharesTheReference) {
  const auto [view, original] = GetParam().narrow();
  // Checked separately because two null pointers would pass the equality test below.
  EXPECT_NE(view, nullptr);
  EXPECT_EQ(view, original);  // one CORBA_Object part behind every view
  EXPECT_THAT(peer().requests(), IsEmpty());
}

// The row name becomes the last part of the test name, so it has to be unique in this list and
// made of letters and digits. TearingToItself covers the case where source and target are the same
// interface.
INSTANTIATE_TEST_SUITE_P(
    Ancestors, NarrowToBase,
    ::testing::Values(
        to_base<ICapeNumericOpenPartitionGraph, ICapeNumericPartitionGraph>("OpenToPartition",
                                                                            "ICapeNumericOpenPartitionGraph"),
        to_base<ICapeNumericOpenPartitionGraph, ICapeNumericProcessGraph>("OpenToProcess",
                                                                          "ICapeNumericOpenPartitionGraph"),
        to_base<ICapeNumericOpenPartitionGraph, ICapeNumericFlowsheet>("OpenToFlowsheet",
                                                                       "ICapeNumericOpenPartitionGraph"),
        to_base<ICapeNumericOpenPartitionGraph, ICapeUtilityParameter>("OpenToParameter",
                                                                       "ICapeNumericOpenPartitionGraph"),
        to_base<ICapeNumericGATComponent, ICapeUtilityIdentification>("ComponentToIdentification",
                                                                      "ICapeNumericGATComponent"),
        to_base<ICapeNumericGATComponent, ICapeUtilityParameter>("ComponentToParameter", "ICapeNumericGATComponent"),
        to_base<ICapeNumericGATComponent, ICapeUtilityReport>("ComponentToReport", "ICapeNumericGATComponent"),
        to_base<ICapeNumericTearing, ICapeNumericAnalysis>("TearingToAnalysis", "ICapeNumericTearing"),
        to_base<ICapeNumericTearing, ICapeNumericTearing>("TearingToItself", "ICapeNumericTearing"),
        to_base<ICapeNumericAnalysisFactory, ICapeUtilityParameter>("AnalysisFactoryToParameter",
                                                                    "ICapeNumericAnalysisFactory")),
    [](const ::testing::TestParamInfo<BaseNarrowRow>& info) { return info.param.name; });

class Narrowing : public PeerTest {
 protected:
  // Returns an owned reference typed as an analysis whatever object the script names, which gives
  // the tests something to narrow downwards. It costs one factory request, so an expected request
  // list has to start with that entry.
  ICapeNumericAnalysis* create_analysis(const std::string& object) {
    peer().answer("ICapeNumericAnalysisFactory", "CreateNumericAnalysis", "return @" + object);
    // The temporary factory proxy lives until the end of the full expression, so it is released
    // only after the call has returned.
    return proxy<ICapeNumericAnalysisFactory>("ICapeNumericAnalysisFactory")->CreateNumericAnalysis(CapeState2, "a");
  }
};

TEST_F(Narrowing, ToTheKindNamedByTheTypeIdAsksNothing) {
  ICapeNumericAnalysis_var analysis = create_analysis("ICapeNumericTearing");
  ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(analysis.in());
  ASSERT_FALSE(CORBA::is_nil(tearing.in()));
  // The two pointers have different static types, so both are converted to the shared base before
  // they are compared. Equality means that no second proxy was made.
  EXPECT_EQ(static_cast<CORBA_Object*>(tearing.in()), static_cast<CORBA_Object*>(analysis.in()));
  EXPECT_THAT(peer().requests(), ElementsAre("ICapeNumericAnalysisFactory CreateNumericAnalysis 2 \"a\""));
}

TEST_F(Narrowing, ToAKindTheTypeIdDoesNotNameAsksOnceAndCallsTheSameObject) {
  ICapeNumericAnalysis_var analysis = create_analysis("AnalysisTypedTearing");
  ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(analysis.in());
  ASSERT_FALSE(CORBA::is_nil(tearing.in()));
  // The answer is a count followed by the ids: "1 6" is one stream, number 6.
  peer().answer("AnalysisTypedTearing", "GetTornStreams", "return 1 6");
  LongSeq_var torn = tearing->GetTornStreams();
  EXPECT_EQ(rendered(*torn), "1 6");
  // The order matters: the factory call, a single _is_a, then the operation. The last entry
  // carries the same object name as the _is_a, so the new proxy addresses the object that was
  // narrowed.
  EXPECT_THAT(peer().requests(), ElementsAre("ICapeNumericAnalysisFactory CreateNumericAnalysis 2 \"a\"",
                                             "AnalysisTypedTearing _is_a IDL:ICapeNumericTearing:1.0",
                                             "AnalysisTypedTearing GetTornStreams"));
}

// A narrowing of a reference-counted proxy hands back the pointer a holder may
// already hold: adopting it again must give up the count it held, not keep both.
TEST_F(Narrowing, RepeatedIntoOneHolderKeepsTheCounts) {
  // Narrowed locally (the same proxy) and remotely (a proxy the analysis keeps).
  for (const char* object : {"ICapeNumericTearing", "AnalysisTypedTearing"}) {
    SCOPED_TRACE(object);
    ICapeNumericAnalysis_var analysis = create_analysis(object);
    ASSERT_FALSE(CORBA::is_nil(analysis.in()));
    // A borrowed pointer that adds no count; analysis keeps it valid for the whole loop body.
    const CORBA_Object* analysis_part = &object_part(analysis);
    const CORBA_ULong before = analysis_part->_ref_count();
    ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(analysis.in());
    ASSERT_FALSE(CORBA::is_nil(tearing.in()));
    const CORBA_Object* tearing_part = &object_part(tearing);
    // The baseline is taken after the first narrowing. In the local case both parts are the same
    // object, so both counts read before + 1; in the remote case the tearing's count includes the
    // reference that the analysis keeps.
    const CORBA_ULong tearing_count = tearing_part->_ref_count();
    const CORBA_ULong analysis_count = analysis_part->_ref_count();

    // Each round adopts one new reference and must drop the old one. Fifty rounds make a leak of
    // one per round show up as 50 too many.
    for (int i = 0; i < 50; ++i) tearing = ICapeNumericTearing::_narrow(analysis.in());
    EXPECT_EQ(tearing_part->_ref_count(), tearing_count);
    EXPECT_EQ(analysis_part->_ref_count(), analysis_count);
    // The duplicate is made before the assignment releases the old reference, so the count cannot
    // reach zero in between even though source and target are the same holder.
    for (int i = 0; i < 50; ++i) tearing = ICapeNumericTearing::_duplicate(tearing);
    EXPECT_EQ(tearing_part->_ref_count(), tearing_count);

    // Dropping the tearing must bring the analysis back to its count from before any narrowing, in
    // the local and the remote case alike.
    tearing = ICapeNumericTearing::_nil();
    EXPECT_EQ(analysis_part->_ref_count(), before);
  }
}

TEST_F(Narrowing, ToAnInterfaceTheObjectIsNotGivesNil) {
  ICapeNumericPartitioning_var partitioning = proxy<ICapeNumericPartitioning>("ICapeNumericPartitioning");
  ICapeNumericTearing_var tearing = ICapeNumericTearing::_narrow(partitioning.in());
  EXPECT_TRUE(CORBA::is_nil(tearing.in()));
  // The type id does not settle the question, so the peer is asked once, and its refusal becomes
  // nil rather than an exception.
  EXPECT_THAT(peer().requests(), ElementsAre("ICapeNumericPartitioning _is_a IDL:ICapeNumericTearing:1.0"));
}

TEST_F(Narrowing, NilGivesNilWithoutAsking) {
  EXPECT_EQ(ICapeNumericTearing::_narrow(nullptr), nullptr);
  // A nil with a static type, narrowed downwards from flowsheet to process graph, must also be
  // settled without a request.
  EXPECT_EQ(ICapeNumericProcessGraph::_narrow(ICapeNumericFlowsheet::_nil()), nullptr);
  EXPECT_EQ(ICapeNumericTearing::_duplicate(nullptr), nullptr);
  EXPECT_THAT(peer().requests(), IsEmpty());
}

TEST_F(Narrowing, ANilResultNarrowsToNil) {
  peer().answer("ICapeNumericFlowsheetFactory", "CreateFlowsheet", "return nil");
  ICapeNumericFlowsheet_var created =
      proxy<ICapeNumericFlowsheetFactory>("ICapeNumericFlowsheetFactory")->CreateFlowsheet(CapeState0, "f");
  ICapeNumericProcessGraph_var graph = ICapeNumericProcessGraph::_narrow(created.in());
  EXPECT_TRUE(CORBA::is_nil(graph.in()));
}

// A proxy-pointer variable that holds a second reference to a flowsheet proxy.
class ReadingAReference : public PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    held_ = proxy<ICapeNumericFlowsheet>("ICapeNumericFlowsheet");
    old_part_ = &object_part(held_);
    count_before_ = old_part_->_ref_count();
    // From here the proxy's count is count_before_ + 1. A read into variable_ that releases
    // properly brings it back to count_before_.
    variable_ = ICapeNumericFlowsheet::_duplicate(held_.in());
  }
  // The raw pointer has no holder, so its reference is given up here. After a failed read it is
  // nil, which CORBA::release accepts.
  void TearDown() override { CORBA::release(variable_); }

  ICapeNumericFlowsheet_var held_;
  // Borrowed: held_ keeps the proxy alive, so its count can still be read after variable_ has let
  // go.
  const CORBA_Object* old_part_ = nullptr;
  CORBA_ULong count_before_ = 0;
  ICapeNumericFlowsheet* variable_ = nullptr;
};

TEST_F(ReadingAReference, ReleasesTheHeldReferenceExactlyOnce) {
  ORBostream reply;
  reply << proxy<ICapeNumericProcessGraph>("ICapeNumericProcessGraph").in();
  ORBistream in(reply.data(), reply.size(), reply.little_endian());
  in >> variable_;
  // A missed release would leave count_before_ + 1, and a double one would give count_before_ - 1.
  EXPECT_EQ(old_part_->_ref_count(), count_before_);
  EXPECT_EQ(PeerTest::reference_name(variable_), "@ICapeNumericProcessGraph");
  // The read made a new proxy whose only owner is variable_.
  EXPECT_EQ(static_cast<CORBA_Object*>(variable_)->_ref_count(), 1u);
  EXPECT_THAT(peer().requests(), IsEmpty());  // a process graph is a flowsheet: no _is_a
}

TEST_F(ReadingAReference, AFailedReadReleasesTheHeldReferenceAndLeavesNil) {
  ORBostream truncated;
  truncated << CORBA_ULong(40) << "IDL:";  // a type id longer than what follows
  ORBistream in(truncated.data(), truncated.size(), truncated.little_endian());
  EXPECT_THROW(in >> variable_, CORBA_MARSHAL);
  // If the old pointer were still here, TearDown would release it a second time.
  EXPECT_EQ(variable_, nullptr);
  EXPECT_EQ(old_part_->_ref_count(), count_before_);
}

TEST_F(ReadingAReference, IntoAHolderReleasesWhatItHeld) {
  // With variable_ and holder both sharing the proxy, the count now stands at count_before_ + 2.
  ICapeNumericFlowsheet_var holder = ICapeNumericFlowsheet::_duplicate(held_.in());
  ORBostream reply;
  // The cast gives the null pointer an interface type, which selects the operator that writes a
  // reference.
  reply << static_cast<ICapeNumericFlowsheet*>(nullptr);
  ORBistream in(reply.data(), reply.size(), reply.little_endian());
  in >> holder;
  EXPECT_TRUE(CORBA::is_nil(holder.in()));
  EXPECT_EQ(old_part_->_ref_count(), count_before_ + 1);  // only variable_ holds one more
}

TEST_F(ReadingAReference, TextFormRoundTrips) {
  std::ostringstream text;
  text << held_.in();
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.str().rfind("IOR:", 0), 0u);
  std::istringstream back(text.str());
  back >> variable_;
  EXPECT_EQ(PeerTest::reference_name(variable_), "@ICapeNumericFlowsheet");
  // The old reference is gone and the text produced a separate proxy; reusing the held one would
  // have kept the count one higher.
  EXPECT_EQ(old_part_->_ref_count(), count_before_);
}

TEST_F(ReadingAReference, HolderCopiesDuplicateAndAssignmentReleases) {
  ICapeNumericTearing_var first = proxy<ICapeNumericTearing>("ICapeNumericTearing");
  const CORBA_Object& part = object_part(first);
  const CORBA_ULong before = part._ref_count();
  {
    ICapeNumericTearing_var copy(first);
    EXPECT_EQ(part._ref_count(), before + 1);
    copy = ICapeNumericTearing::_nil();
    EXPECT_EQ(part._ref_count(), before);
  }
  // The copy was already nil when its scope ended, so its destructor must not release again.
  EXPECT_EQ(part._ref_count(), before);
}
}  // namespace
}  // namespace gatstubs_test
