// Fault rules as --fault takes them, checked against the contract, and the plan
// that counts calls per rule.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/fault_plan.h"
#include "support/fault_rule.h"

namespace {

using gatserver::FaultKind;
using gatserver::FaultRule;
using gatserver::parse_fault_rule;

TEST(FaultRuleText, CapeExceptionWithEveryField) {
  const FaultRule rule =
      parse_fault_rule("AddStream@1=cape:CapeBAD_PARAM:-3:1:ICapeNumericProcessGraph:AddStream:stream 1 refused:none");
  EXPECT_EQ(rule.operation, "AddStream");
  EXPECT_EQ(rule.interface_name, "");
  EXPECT_EQ(rule.nth, 1u);
  ASSERT_EQ(rule.action.kind, FaultKind::cape);
  EXPECT_EQ(rule.action.cape.exception, "CapeBAD_PARAM");
  EXPECT_EQ(rule.action.cape.minus, -3);
  EXPECT_EQ(rule.action.cape.completed, 1u);
  EXPECT_EQ(rule.action.cape.interface_name, "ICapeNumericProcessGraph");
  EXPECT_EQ(rule.action.cape.method_name, "AddStream");
  EXPECT_EQ(rule.action.cape.description, "stream 1 refused");
  EXPECT_EQ(rule.action.cape.help_file, "none");
}

TEST(FaultRuleText, DescriptionMayHoldColons) {
  const FaultRule rule = parse_fault_rule("GetLine=cape:CapeUNKNOWN:0:2:I:M:at 10:30: late:help.txt");
  EXPECT_EQ(rule.action.cape.description, "at 10:30: late");
  EXPECT_EQ(rule.action.cape.help_file, "help.txt");
}

TEST(FaultRuleText, SystemExceptionDefaultsAndFullForm) {
  const FaultRule plain = parse_fault_rule("GetComponentName=system:TRANSIENT");
  EXPECT_EQ(plain.action.system.name, "TRANSIENT");
  EXPECT_EQ(plain.action.system.minor, 0u);
  EXPECT_EQ(plain.action.system.completed, gatserver::Completion::no);
  EXPECT_EQ(plain.nth, 0u);  // every call

  const FaultRule full = parse_fault_rule("ICapeNumericFlowsheet.Destroy@3=system:CORBA::BAD_PARAM:5:YES");
  EXPECT_EQ(full.interface_name, "ICapeNumericFlowsheet");
  EXPECT_EQ(full.nth, 3u);
  EXPECT_EQ(full.action.system.name, "BAD_PARAM");
  EXPECT_EQ(full.action.system.minor, 5u);
  EXPECT_EQ(full.action.system.completed, gatserver::Completion::yes);
}

TEST(FaultRuleText, ValueActions) {
  EXPECT_EQ(parse_fault_rule("GetTornStreams=return:").action.value, "");
  EXPECT_EQ(parse_fault_rule("GetUnitsInPartition@2=return:4,-2").action.value, "4,-2");
  EXPECT_EQ(parse_fault_rule("Perform=sleep:250").action.sleep, std::chrono::milliseconds(250));
  EXPECT_EQ(parse_fault_rule("Perform=tristate3").action.kind, FaultKind::tristate3);
  EXPECT_EQ(parse_fault_rule("GetLine=tristate3").action.kind, FaultKind::tristate3);
  EXPECT_EQ(parse_fault_rule("CreateFlowsheet=wrong-type").action.kind, FaultKind::wrong_type);
  EXPECT_EQ(parse_fault_rule("Destroy@3=exit").action.kind, FaultKind::exit);
}

TEST(FaultRuleText, WrongAnswersForCheckers) {
  const FaultRule moved = parse_fault_rule("GetUnitsInPartition=corrupt:move-unit");
  ASSERT_EQ(moved.action.kind, FaultKind::corrupt);
  EXPECT_EQ(moved.action.corruption, gatserver::Corruption::move_unit);
  EXPECT_EQ(parse_fault_rule("ICapeNumericFlowsheet.Destroy=corrupt:survive").action.corruption,
            gatserver::Corruption::survive);
  const FaultRule as_system = parse_fault_rule("GetStreamWeight=system-refusal:UNKNOWN:7");
  ASSERT_EQ(as_system.action.kind, FaultKind::system_refusal);
  EXPECT_EQ(as_system.action.system.name, "UNKNOWN");
  EXPECT_EQ(as_system.action.system.minor, 7u);
}

struct BadRule {
  std::string name;
  std::string text;
  std::string message_part;
};

std::ostream& operator<<(std::ostream& os, const BadRule& b) { return os << b.name; }

class BadRules : public ::testing::TestWithParam<BadRule> {};

TEST_P(BadRules, AreRefusedSayingWhy) {
  try {
    parse_fault_rule(GetParam().text);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("--fault " + GetParam().text + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().message_part), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadRules,
    ::testing::ValuesIn(std::vector<BadRule>{
        {"NoAction", "Perform", "OPERATION[@N]=ACTION"},
        {"UnknownOperation", "AddStreams=exit", "no operation named AddStreams"},
        {"UnknownInterface", "IFoo.Perform=exit", "no interface named IFoo"},
        {"InterfaceWithoutTheOperation", "ICapeNumericTearing.AddStream=exit", "has no operation AddStream"},
        {"CallZero", "Perform@0=exit", "from 1"},
        {"UnknownAction", "Perform=explode", "unknown action"},
        {"NilOnLong", "GetUnitCount=nil", "returns a long"},
        {"TriStateOnBoolean", "Destroy=tristate3", "returns a boolean"},
        {"ReturnOnObject", "CreateFlowsheet=return:1", "returns an object reference"},
        {"ReturnNotABoolean", "Destroy=return:maybe", "'maybe' is not 0, 1, true or false"},
        {"ReturnNotALongList", "GetTornStreams=return:1,x", "'x' in '1,x' is not a long"},
        {"UnknownCapeException", "Perform=cape:CapeOOPS:1:1:I:M:D:H", "no CAPE exception named CapeOOPS"},
        {"CapeTooFewFields", "Perform=cape:CapeUNKNOWN:1:1", "NAME:MINUS:COMPLETED"},
        {"CapeCompletedOutOfRange", "Perform=cape:CapeUNKNOWN:1:4:I:M:D:H", "COMPLETED '4'"},
        {"UnknownSystemException", "Perform=system:OOPS", "no CORBA system exception named OOPS"},
        {"BadCompletion", "Perform=system:TRANSIENT:1:PERHAPS", "YES, NO or MAYBE"},
        {"NegativeSleep", "Perform=sleep:-5", "milliseconds"},
        {"UnknownCorruption", "GetTornStreams=corrupt:shuffle", "no corruption named 'shuffle'"},
        {"CorruptionOnTheWrongOperation", "GetSetOfStream=corrupt:drop-tear", "fits GetTornStreams, not GetSetOfStream"},
        {"SystemRefusalUnknownName", "GetStreamWeight=system-refusal:OOPS", "no CORBA system exception named OOPS"},
    }),
    [](const auto& info) { return info.param.name; });

TEST(FaultPlan, CountsEachRuleAndFiresOnTheNthCallOnly) {
  gatserver::FaultPlan plan({parse_fault_rule("Destroy@2=exit")});
  EXPECT_FALSE(plan.on_call("ICapeNumericTearing", "Destroy"));
  EXPECT_FALSE(plan.on_call("ICapeNumericTearing", "Perform"));  // not counted
  EXPECT_TRUE(plan.on_call("ICapeNumericProcessGraph", "Destroy"));
  EXPECT_FALSE(plan.on_call("ICapeNumericProcessGraph", "Destroy"));
}

TEST(FaultPlan, QualifiedRulesMatchDerivedInterfacesOnly) {
  gatserver::FaultPlan plan({parse_fault_rule("ICapeNumericFlowsheet.Destroy=return:0"),
                             parse_fault_rule("Destroy=system:TRANSIENT")});
  // An open partition graph is a flowsheet: the first rule fires.
  auto on_graph = plan.on_call("ICapeNumericOpenPartitionGraph", "Destroy");
  ASSERT_TRUE(on_graph);
  EXPECT_EQ(on_graph->kind, FaultKind::return_value);
  // An analysis is not: only the second rule matches.
  auto on_analysis = plan.on_call("ICapeNumericTearing", "Destroy");
  ASSERT_TRUE(on_analysis);
  EXPECT_EQ(on_analysis->kind, FaultKind::system);
}

TEST(FaultPlan, EveryMatchingRuleCountsEvenWhenAnEarlierOneFires) {
  gatserver::FaultPlan plan({parse_fault_rule("GetName=return:first"), parse_fault_rule("GetName@2=return:second")});
  EXPECT_EQ(plan.on_call("ICapeNumericFlowsheetFactory", "GetName")->value, "first");
  EXPECT_EQ(plan.on_call("ICapeNumericFlowsheetFactory", "GetName")->value, "first");
  gatserver::FaultPlan reversed({parse_fault_rule("GetName@2=return:second"), parse_fault_rule("GetName=return:first")});
  EXPECT_EQ(reversed.on_call("ICapeNumericAnalysis", "GetName")->value, "first");
  EXPECT_EQ(reversed.on_call("ICapeNumericAnalysis", "GetName")->value, "second");
}

}  // namespace
