// Object references: reference counts and holders, reading a reference into the proxy
// its type id names, writing it back verbatim, printing, and local narrowing.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "orb/objects/binding.h"
#include "orb/objects/object.h"
#include "orb/objects/typeinfo.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"
#include "tools.h"

namespace {
// A proxy as the contract's proxy classes are built: CORBA_Object as a virtual base,
// its own description and view.
class TestProxy : public virtual CORBA_Object {
 public:
  // With a virtual base, the most derived class has to initialise CORBA_Object itself.
  TestProxy() : CORBA_Object(nullptr, 1) {}
  // The counter is shared by all tests in the process, so they compare it with a value taken at
  // their start and not with zero.
  ~TestProxy() override { ++destroyed; }

  static const CORBA_TypeInfo* _desc() { return &description; }
  const CORBA_TypeInfo* _type_info() const override { return &description; }
  // Matches by the value of the description, not its address. The result is a TestProxy* turned
  // into void*, so the caller must cast it back to exactly that type: with a virtual base, the
  // CORBA_Object part may lie at another address. Other types, and null, are left to the base
  // class.
  void* _safe_narrow(const CORBA_TypeInfo* type) const override {
    if (type != nullptr && *type == description) {
      return const_cast<TestProxy*>(this);
    }
    return CORBA_Object::_safe_narrow(type);
  }
  // The caller owns the one reference the new proxy starts with.
  static CORBA_Object* _factory() { return new TestProxy; }

  static inline int destroyed = 0;
  static const CORBA_TypeInfo description;
};
// Ties the repository id to the factory and names CORBA_Object as the base. The id has to match
// the type id in the sample IORs, or reading them would give a plain object.
const CORBA_TypeInfo TestProxy::description("TestProxy", "IDL:Test/Proxy:1.0", nullptr, &TestProxy::_factory,
                                            nullptr, 0, nullptr, 0, CORBA_Object::_desc(), nullptr);

// Holds one IIOP profile and one with a tag that can't be interpreted, so tests can tell whether
// foreign profiles survive reading and writing.
orb::Ior sample_ior(const std::string& type_id) {
  orb::IiopProfile profile;
  profile.major = 1;
  profile.minor = 2;
  profile.host = "127.0.0.1";
  profile.port = 2809;
  profile.object_key = {'k', 'e', 'y'};
  orb::Ior ior;
  ior.type_id = type_id;
  ior.profiles.push_back(orb::TaggedProfile::of(profile));
  ior.profiles.push_back(orb::TaggedProfile{0x4F4D0099u, {1, 2, 3}, {}});  // an unknown profile, kept
  return ior;
}

// Reads a reference written as CDR, as a reply decoder would.
CORBA_Object* read_reference(const orb::Ior& ior, bool little_endian = true) {
  ORBostream out(little_endian);
  orb::write_ior(out, ior);
  ORBistream in(out.data(), out.size(), little_endian);
  CORBA_Object* obj = CORBA_Object::_read(in, TestProxy::_desc());
  // The IOR must be consumed to its last byte; in a real reply, a leftover would shift every value
  // after it.
  EXPECT_EQ(in.remaining(), 0u);
  return obj;
}

TEST(ObjectReferenceCount, DuplicateAndReleaseCountAndTheLastReleaseDeletes) {
  const int destroyed_before = TestProxy::destroyed;
  CORBA_Object* obj = TestProxy::_factory();
  EXPECT_EQ(obj->_ref_count(), 1u);
  // The same pointer comes back with its count raised; no second object is made.
  EXPECT_EQ(CORBA_Object::_duplicate(obj), obj);
  EXPECT_EQ(obj->_ref_count(), 2u);
  CORBA::release(obj);
  EXPECT_EQ(obj->_ref_count(), 1u);
  EXPECT_EQ(TestProxy::destroyed, destroyed_before);
  // The member form gives up a reference just as CORBA::release does. This was the last one, so
  // `obj` dangles from here on.
  obj->_release();
  EXPECT_EQ(TestProxy::destroyed, destroyed_before + 1);
  EXPECT_EQ(CORBA_Object::_duplicate(nullptr), nullptr);
  CORBA::release(nullptr);
  EXPECT_TRUE(CORBA::is_nil(CORBA_Object::_nil()));
}

TEST(ObjectVar, AdoptsCopiesByDuplicatingAndReleasesOnReassignment) {
  const int destroyed_before = TestProxy::destroyed;
  CORBA_Object* first = TestProxy::_factory();
  {
    // Construction from a raw pointer takes over the caller's reference, so the count stays at 1.
    CORBA_Object_var a(first);
    EXPECT_EQ(first->_ref_count(), 1u);
    CORBA_Object_var b(a);
    EXPECT_EQ(b.in(), first);
    EXPECT_EQ(first->_ref_count(), 2u);
    b = b;  // self-assignment keeps the reference
    EXPECT_EQ(first->_ref_count(), 2u);
    // In each round _duplicate raises the count to 3 and the assignment drops the reference `a`
    // held, back to 2. Without that drop the count would end at 12.
    for (int i = 0; i < 10; ++i) a = CORBA_Object::_duplicate(a);  // adopts one count, gives up the one it held
    EXPECT_EQ(first->_ref_count(), 2u);
    // `b` gives up its share of `first` and becomes the sole owner of a second proxy.
    b = TestProxy::_factory();
    EXPECT_EQ(first->_ref_count(), 1u);
    CORBA_Object_var c;
    // Assigning from another holder duplicates, unlike assigning a raw pointer, which adopts.
    c = a;
    EXPECT_EQ(first->_ref_count(), 2u);
    // Hands the reference out without touching the count and leaves the holder empty, so the
    // caller has to release it, as happens below.
    CORBA_Object* given_up = c._retn();
    EXPECT_EQ(c.in(), nullptr);
    EXPECT_EQ(first->_ref_count(), 2u);
    CORBA::release(given_up);
  }
  // Leaving the scope released the last reference to `first` through `a` and the second proxy
  // through `b`; `c` was empty.
  EXPECT_EQ(TestProxy::destroyed, destroyed_before + 2);
}

TEST(ObjectBasics, LocalObjectHasItsNameAndNoBinding) {
  CORBA_Object_var named = new CORBA_Object("Flowsheet1");
  EXPECT_STREQ(named->_object_name(), "Flowsheet1");
  EXPECT_FALSE(named->_is_remote());
  EXPECT_EQ(named->_binding(), nullptr);
  CORBA_Object_var unnamed = new CORBA_Object();
  EXPECT_STREQ(unnamed->_object_name(), "");
  EXPECT_EQ(unnamed->_type_info(), CORBA_Object::_desc());
}

TEST(ObjectRead, NilIorReadsAsNull) {
  for (bool little_endian : {false, true}) {
    // read_reference also checks that the nil IOR is consumed completely, in both byte orders.
    EXPECT_EQ(read_reference(orb::Ior{}, little_endian), nullptr);
  }
}

TEST(ObjectRead, AKnownTypeIdBecomesItsProxyBoundToTheIor) {
  CORBA_Object_var obj = read_reference(sample_ior("IDL:Test/Proxy:1.0"));
  ASSERT_NE(obj.in(), nullptr);
  // A dynamic_cast is required: C++ doesn't allow a static_cast down from a virtual base.
  EXPECT_NE(dynamic_cast<TestProxy*>(obj.in()), nullptr);
  EXPECT_EQ(obj->_type_info(), TestProxy::_desc());
  EXPECT_TRUE(obj->_is_remote());
  ASSERT_NE(obj->_binding(), nullptr);
  const orb::Ior& ior = obj->_binding()->ior();
  EXPECT_EQ(ior.type_id, "IDL:Test/Proxy:1.0");
  // Only the profile with the IIOP tag is listed here; the other one still counts in `profiles`
  // below.
  ASSERT_EQ(ior.iiop_profiles().size(), 1u);
  EXPECT_EQ(ior.iiop_profiles().at(0)->endpoint(), "127.0.0.1:2809");
  EXPECT_EQ(ior.profiles.size(), 2u);
}

TEST(ObjectRead, AnUnknownTypeIdBecomesAPlainRemoteObject) {
  CORBA_Object_var obj = read_reference(sample_ior("IDL:Test/NeverHeardOf:1.0"));
  ASSERT_NE(obj.in(), nullptr);
  // The caller expected a TestProxy, but the type id in the IOR decides which class is made.
  EXPECT_EQ(dynamic_cast<TestProxy*>(obj.in()), nullptr);
  EXPECT_EQ(obj->_type_info(), CORBA_Object::_desc());
  EXPECT_TRUE(obj->_is_remote());
  // The unknown id is kept, so the real type isn't lost when the reference is passed on.
  EXPECT_EQ(obj->_binding()->ior().type_id, "IDL:Test/NeverHeardOf:1.0");
}

TEST(ObjectRead, AMalformedIorRaisesMarshal) {
  ORBostream out(true);
  // The count is also above the 64 profiles an IOR may have, yet CORBA_MARSHAL is expected: it has
  // to be held against the bytes left before it is held against that limit.
  out << "IDL:Test/Proxy:1.0" << CORBA_ULong(1000);  // a thousand profiles that are not there
  ORBistream in(out.data(), out.size(), true);
  EXPECT_THROW(CORBA_Object::_read(in, TestProxy::_desc()), CORBA_MARSHAL);
}

TEST(ObjectWrite, AReadReferenceIsWrittenBackByteForByte) {
  for (bool little_endian : {false, true}) {
    ORBostream original(little_endian);
    orb::write_ior(original, sample_ior("IDL:Test/Proxy:1.0"));
    ORBistream in(original.data(), original.size(), little_endian);
    CORBA_Object_var obj = CORBA_Object::_read(in, TestProxy::_desc());
    // Uses the byte order of the original, since the lengths, tags and counts around the profiles
    // depend on it.
    ORBostream written(little_endian);
    written << obj.in();
    EXPECT_EQ(orbtest::to_hex(written), orbtest::to_hex(original));
  }
}

TEST(ObjectWrite, NullAndUnboundObjectsTravelAsTheNilIor) {
  CORBA_Object_var local = new CORBA_Object();
  // Both elements are cast to one pointer type, because the list's type can't be deduced from
  // mixed ones.
  for (const CORBA_Object* obj : {static_cast<const CORBA_Object*>(nullptr), static_cast<const CORBA_Object*>(local.in())}) {
    ORBostream out(false);
    out << obj;
    // A CDR string length counts the terminating NUL, hence 1 for an empty type id; the NUL and
    // three bytes of padding then align the profile count.
    EXPECT_EQ(orbtest::to_hex(out), "00000001" "00000000" "00000000");  // "" then no profile
    ORBistream in(out.data(), out.size(), false);
    EXPECT_EQ(CORBA_Object::_read(in, nullptr), nullptr);
  }
}

TEST(ObjectPrint, TextStreamsGetTheStringifiedReference) {
  const orb::Ior ior = sample_ior("IDL:Test/Proxy:1.0");
  CORBA_Object_var obj = read_reference(ior);
  std::ostringstream text;
  ORBostream out(text);
  // In text mode, values are separated by a space and a null reference is written as a stringified
  // nil IOR, so it can be read back as a token.
  out << obj.in() << static_cast<const CORBA_Object*>(nullptr);
  EXPECT_EQ(text.str(), orb::to_ior_string(ior) + " " + orb::to_ior_string(orb::Ior{}));

  std::ostringstream plain;
  CORBA_Object_var local = new CORBA_Object();
  // On an ordinary ostream, null and a local object without a binding both print as "nil", which
  // is meant for people and not for reading back.
  plain << obj.in() << "|" << static_cast<const CORBA_Object*>(nullptr) << "|" << local.in();
  EXPECT_EQ(plain.str(), orb::to_ior_string(ior) + "|nil|nil");
}

TEST(ObjectRead, ATextStreamTokenIsResolvedByTheOrb) {
  const orb::Ior ior = sample_ior("IDL:Test/Proxy:1.0");
  // The newline ends the token and must not become part of the reference.
  std::istringstream text(orb::to_ior_string(ior) + "\n");
  ORBistream in(text);
  CORBA_Object_var obj = CORBA_Object::_read(in, TestProxy::_desc());
  ASSERT_NE(obj.in(), nullptr);
  ASSERT_NE(obj->_binding(), nullptr);
  EXPECT_EQ(obj->_binding()->ior().type_id, "IDL:Test/Proxy:1.0");
}

TEST(ObjectNarrow, LocalNarrowingNeedsNoRemoteCall) {
  CORBA_Object_var proxy = read_reference(sample_ior("IDL:Test/Proxy:1.0"));
  // To its own interface: the proxy's view.
  void* as_proxy = proxy->_safe_narrow(TestProxy::_desc());
  // The pointer is cast to TestProxy* before void*, because comparing with proxy.in() directly
  // could compare the addresses of two different subobjects.
  EXPECT_EQ(as_proxy, static_cast<void*>(dynamic_cast<TestProxy*>(proxy.in())));
  // To CORBA::Object: the CORBA_Object part.
  EXPECT_EQ(proxy->_safe_narrow(CORBA_Object::_desc()), static_cast<void*>(proxy.in()));
  EXPECT_EQ(proxy->_safe_narrow(nullptr), nullptr);

  // An object without a reference cannot be asked, so it is not of any other interface.
  CORBA_Object_var local = new CORBA_Object();
  // Without a binding there is no remote side to put the question to, so the answer is null rather
  // than an exception.
  EXPECT_EQ(local->_safe_narrow(TestProxy::_desc()), nullptr);
  EXPECT_EQ(local->_safe_narrow(CORBA_Object::_desc()), static_cast<void*>(local.in()));
}

TEST(OperationHash, IsStableAndSpreadsTheContractsOperationNames) {
  const char* names[] = {"GetTornStreams", "GetUnits", "GetSetOfUnit", "GetSetOfStream", "Perform", "Destroy",
                         "CreateFlowsheet", "CreateFlowsheetFactory", "CreateAnalysisFactory", "GetLine",
                         "GetParameterList", "AddStream", "AddUnit", "_is_a", "_non_existent"};
  std::vector<CORBA_ULong> hashes;
  for (const char* name : names) {
    // The copy lies at another address, so equal hashes show that the characters count and not the
    // pointer.
    EXPECT_EQ(CORBA::hash(name), CORBA::hash(std::string(name).c_str()));
    hashes.push_back(CORBA::hash(name));
  }
  // Sorting brings equal hashes next to each other, which is the only place adjacent_find looks.
  // The check covers just the names listed, so a new operation has to be added to the list to be
  // covered.
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::adjacent_find(hashes.begin(), hashes.end()), hashes.end()) << "two names share a hash";
  // A null name is accepted and hashes like the empty one.
  EXPECT_EQ(CORBA::hash(nullptr), CORBA::hash(""));
}
}  // namespace
