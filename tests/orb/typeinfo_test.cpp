// Interface descriptions: equality, is_a through the base graph, the registry by
// repository id and the description of CORBA::Object itself.
#include <gtest/gtest.h>

#include "orb/objects/object.h"
#include "orb/objects/typeinfo.h"

#include "tools.h"

namespace {
// A small hierarchy with two paths to the same base, as interfaces of the contract have:
//   Report, Parameter; Flowsheet : Parameter; Component : Report, Flowsheet.
const CORBA_TypeInfo report("Report", "IDL:Test/Report:1.0", nullptr, nullptr, nullptr, 0, nullptr, 0,
                            CORBA_Object::_desc(), nullptr);
const CORBA_TypeInfo parameter("Parameter", "IDL:Test/Parameter:1.0", nullptr, nullptr, nullptr, 0, nullptr, 0,
                               CORBA_Object::_desc(), nullptr);
const CORBA_TypeInfo flowsheet("Flowsheet", "IDL:Test/Flowsheet:1.0", nullptr, nullptr, nullptr, 0, nullptr, 0,
                               &parameter, nullptr);
const CORBA_TypeInfo component("Component", "IDL:Test/Component:1.0", nullptr, nullptr, nullptr, 0, nullptr, 0,
                               &report, &flowsheet, nullptr);

TEST(TypeInfo, KeepsNameIdAndDirectBasesInOrder) {
  EXPECT_STREQ(component.name(), "Component");
  EXPECT_STREQ(component.repository_id(), "IDL:Test/Component:1.0");
  ASSERT_EQ(component.bases().size(), 2u);
  EXPECT_EQ(component.bases()[0], &report);
  EXPECT_EQ(component.bases()[1], &flowsheet);
}

TEST(TypeInfo, EqualityIsBySameRepositoryId) {
  const CORBA_TypeInfo same_id_elsewhere("Copy", "IDL:Test/Flowsheet:1.0", nullptr, nullptr, nullptr, 0, nullptr, 0,
                                         nullptr);
  EXPECT_TRUE(flowsheet == flowsheet);
  EXPECT_TRUE(same_id_elsewhere == flowsheet);
  EXPECT_TRUE(flowsheet != parameter);
  EXPECT_FALSE(report == parameter);
}

struct IsACase {
  const char* name;
  const CORBA_TypeInfo* type;
  const char* repository_id;
  bool is_a;
};

// Rows print as their name in test output.
void PrintTo(const IsACase& row, std::ostream* os) { *os << row.name; }

class TypeInfoIsA : public testing::TestWithParam<IsACase> {};

TEST_P(TypeInfoIsA, WalksEveryBaseDirectOrNot) {
  EXPECT_EQ(GetParam().type->is_a(GetParam().repository_id), GetParam().is_a);
}

INSTANTIATE_TEST_SUITE_P(
    Graph, TypeInfoIsA,
    testing::Values(IsACase{"Itself", &component, "IDL:Test/Component:1.0", true},
                    IsACase{"FirstDirectBase", &component, "IDL:Test/Report:1.0", true},
                    IsACase{"IndirectThroughSecondBase", &component, "IDL:Test/Parameter:1.0", true},
                    IsACase{"ObjectAtTheRoot", &component, "IDL:omg.org/CORBA/Object:1.0", true},
                    IsACase{"NotADerivedInterface", &flowsheet, "IDL:Test/Component:1.0", false},
                    IsACase{"NotASibling", &report, "IDL:Test/Parameter:1.0", false},
                    IsACase{"NullId", &report, nullptr, false}),
    [](const testing::TestParamInfo<IsACase>& info) { return std::string(info.param.name); });

TEST(TypeInfoRegistry, FindsEveryLiveDescriptionByItsId) {
  EXPECT_EQ(CORBA_TypeInfo::find("IDL:Test/Component:1.0"), &component);
  EXPECT_EQ(CORBA_TypeInfo::find("IDL:Test/Report:1.0"), &report);
  EXPECT_EQ(CORBA_TypeInfo::find("IDL:omg.org/CORBA/Object:1.0"), CORBA_Object::_desc());
  EXPECT_EQ(CORBA_TypeInfo::find("IDL:Test/Nothing:1.0"), nullptr);
  EXPECT_EQ(CORBA_TypeInfo::find(nullptr), nullptr);
}

TEST(TypeInfoRegistry, ADescriptionIsFoundOnlyWhileItExists) {
  {
    const CORBA_TypeInfo scoped("Scoped", "IDL:Test/Scoped:1.0", nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(CORBA_TypeInfo::find("IDL:Test/Scoped:1.0"), &scoped);
  }
  EXPECT_EQ(CORBA_TypeInfo::find("IDL:Test/Scoped:1.0"), nullptr);
}

TEST(TypeInfoRegistry, ADuplicateIdKeepsTheFirstRegistered) {
  {
    const CORBA_TypeInfo duplicate("Again", "IDL:Test/Report:1.0", nullptr, nullptr, nullptr, 0, nullptr, 0,
                                   nullptr);
    EXPECT_EQ(CORBA_TypeInfo::find("IDL:Test/Report:1.0"), &report);
  }
  EXPECT_EQ(CORBA_TypeInfo::find("IDL:Test/Report:1.0"), &report);
}

TEST(ObjectTypeInfo, DescribesCorbaObjectWithAPlainObjectFactoryAndNoBases) {
  const CORBA_TypeInfo* object = CORBA_Object::_desc();
  EXPECT_STREQ(object->name(), "Object");
  EXPECT_STREQ(object->repository_id(), "IDL:omg.org/CORBA/Object:1.0");
  EXPECT_TRUE(object->bases().empty());
  ASSERT_NE(object->factory(), nullptr);
  CORBA_Object_var made = object->factory()();
  ASSERT_NE(made.in(), nullptr);
  EXPECT_EQ(made->_ref_count(), 1u);
  EXPECT_EQ(made->_type_info(), object);
  EXPECT_FALSE(made->_is_remote());
}
}  // namespace
