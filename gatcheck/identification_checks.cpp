// Area "identification": the three strings, the report, the parameters.
#include "gatcheck/checks.h"

#include <cmath>
#include <optional>

#include "gatcheck/refusal.h"
#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

// The value GetParameterList gives for `name` now, if it lists it.
std::optional<double> listed_value(Session& s, ICapeUtilityParameter* object, const std::string& name) {
  for (const ParameterInfo& q : s.call("GetParameterList", "", [&] { return object->GetParameterList(); })) {
    if (q.name == name) return q.values[0];
  }
  return std::nullopt;
}

// One parameter whose list entry gives a range (value3 <= value1 <= value4, as
// the clients' components describe it: current, default, least, greatest): set
// to another value in range it reads back; one past the greatest is refused;
// the value it had is set again.
void check_parameter_range(CheckContext& c, ICapeUtilityParameter* object, const std::string& what, const ParameterInfo& p) {
  Session& s = c.session();
  const double current = p.values[0];
  const double least = p.values[2];
  const double greatest = p.values[3];
  if (!(least <= current && current <= greatest) || greatest > 2e9 || least < -2e9) return;
  const std::string name = value_text(p.name);
  auto set = [&](CORBA_Long value) {
    s.call("SetParameter", arguments_text(p.name, value, 0, 0), [&] { object->SetParameter(p.name.c_str(), value, 0, 0); });
  };
  bool tried = false;
  for (double candidate : {greatest, std::floor((least + greatest) / 2), least}) {
    const auto value = static_cast<CORBA_Long>(candidate);
    if (candidate == current) continue;
    try {
      set(value);
    } catch (const CORBA_UserException&) {
      continue;  // the object may refuse a value its state rules out (a limit below what it holds)
    }
    tried = true;
    const std::optional<double> got = listed_value(s, object, p.name);
    c.expect(got && *got == candidate, "GetParameterList() on " + what, "",
             name + " reads " + (got ? value_text(*got) : std::string("nothing")) + " after SetParameter(" + name + ", " +
                 std::to_string(value) + ", 0, 0) was accepted");
    break;
  }
  if (greatest < 2e9) {
    const auto beyond = static_cast<CORBA_Long>(greatest) + 1;
    expect_refusal(c, "SetParameter", arguments_text(p.name, beyond, 0, 0),
                   what + ", whose list gives " + value_text(greatest) + " as the greatest value",
                   [&] { object->SetParameter(p.name.c_str(), beyond, 0, 0); });
  }
  if (tried) set(static_cast<CORBA_Long>(current));
}

// The parameters of one object: the list and ParameterAvailable agree, each
// parameter can be set to its current value and reads back, and to other values
// of its range; an unknown name is refused.
void check_parameters_of(CheckContext& c, ICapeUtilityParameter* object, const std::string& what) {
  Session& s = c.session();
  const bool available = s.call("ParameterAvailable", "", [&] { return object->ParameterAvailable(); });
  const std::vector<ParameterInfo> list = s.call("GetParameterList", "", [&] { return object->GetParameterList(); });
  c.expect(available == !list.empty(), "ParameterAvailable() on " + what, "",
           "answers " + value_text(available) + " but GetParameterList gives " + std::to_string(list.size()) +
               " parameters");
  for (const ParameterInfo& p : list) {
    if (p.name.empty()) c.fail("GetParameterList() on " + what, "", "a parameter has no name");
    const auto value = static_cast<CORBA_Long>(p.values[0]);
    if (static_cast<double>(value) != p.values[0]) continue;  // SetParameter carries longs only
    try {
      s.call("SetParameter", arguments_text(p.name, value, 0, 0), [&] { object->SetParameter(p.name.c_str(), value, 0, 0); });
    } catch (const CORBA_UserException& e) {
      c.fail("SetParameter(" + value_text(p.name) + ", " + std::to_string(value) + ", 0, 0) on " + what, "",
             "setting the parameter to the value it has raised " + exception_text(e));
      continue;
    }
    const std::optional<double> again = listed_value(s, object, p.name);
    if (again && *again != p.values[0]) {
      c.fail("GetParameterList() on " + what, "", value_text(p.name) + " reads " + value_text(*again) +
                                                   " after it was set to " + std::to_string(value));
    }
    check_parameter_range(c, object, what, p);
  }
  const std::string unknown = "gatcheck-no-such-parameter";
  expect_refusal(c, "SetParameter", arguments_text(unknown, 1, 0, 0), what,
                 [&] { object->SetParameter(unknown.c_str(), 1, 0, 0); });
}

}  // namespace

void check_identification_strings(CheckContext& c) {
  Session& s = c.session();
  ICapeUtilityIdentification* id = s.component();
  const std::string name = s.call("GetComponentName", "", [&] { return id->GetComponentName(); });
  const std::string version = s.call("GetVersionNumber", "", [&] { return id->GetVersionNumber(); });
  const std::string description = s.call("GetComponentDescription", "", [&] { return id->GetComponentDescription(); });
  if (name.empty()) c.warn("GetComponentName()", "", "the name is empty; the clients print it in their banner");
  if (version.empty()) c.warn("GetVersionNumber()", "", "the version is empty");
  if (description.empty()) c.warn("GetComponentDescription()", "", "the description is empty");
  c.note(value_text(name) + " " + value_text(version) + ": " + value_text(description));
}

void check_identification_report(CheckContext& c) {
  Session& s = c.session();
  ICapeUtilityReport* report = s.component();
  const bool available = s.call("ReportAvailable", "", [&] { return report->ReportAvailable(); });
  const std::int32_t count = s.call("GetLineCount", "", [&] { return report->GetLineCount(); });
  if (!available) {
    c.skip("ReportAvailable()", "answers false: the component offers no report");
    return;
  }
  if (!c.expect(count >= 0, "GetLineCount()", "", "answers " + std::to_string(count) + ", a negative count")) return;
  // Whether lines count from 0 or from 1 is the component's: the first index that
  // answers decides, and then every index of that range must answer.
  std::int32_t first = 1;
  for (std::int32_t base : {1, 0}) {
    if (count == 0) break;
    try {
      s.call("GetLine", arguments_text(base), [&] { return report->GetLine(base); });
      first = base;
      break;
    } catch (const CORBA_UserException&) {
      if (base == 0) {
        c.fail("GetLine(0) and GetLine(1)", "", "both refused although GetLineCount() answers " + std::to_string(count));
        return;
      }
    }
  }
  const std::int32_t shown = std::min<std::int32_t>(count, 2000);
  int empty = 0;
  for (std::int32_t i = first; i < first + shown; ++i) {
    try {
      const ReportLine line = s.call("GetLine", arguments_text(i), [&] { return report->GetLine(i); });
      if (line.text.empty()) ++empty;
    } catch (const CORBA_Exception& e) {
      c.fail("GetLine(" + std::to_string(i) + ")", "", "line " + std::to_string(i) + " of " + std::to_string(count) +
                                                            " (counting from " + std::to_string(first) + ") raised " +
                                                            exception_text(e));
      return;
    }
  }
  if (empty > 0) {
    c.warn("GetLine(" + std::to_string(first) + ".." + std::to_string(first + shown - 1) + ")", "",
           std::to_string(empty) + " of " + std::to_string(shown) + " report lines have no text");
  }
  const std::int32_t beyond = first + count;
  expect_refusal(c, "GetLine", arguments_text(beyond), "a line index past GetLineCount()",
                 [&] { return report->GetLine(beyond); });
  c.note(std::to_string(count) + " report lines, counted from " + std::to_string(first));
}

void check_parameters(CheckContext& c) {
  Session& s = c.session();
  check_parameters_of(c, s.component(), "the component");
  Workbench bench(s);
  check_parameters_of(c, bench.flowsheets(), "the flowsheet factory");
  check_parameters_of(c, bench.analyses(), "the analysis factory");
  {
    RemoteFlowsheet flowsheet(s, bench.flowsheets(), test_flowsheet());
    check_parameters_of(c, flowsheet.graph(), "a process graph");
  }
  std::string made_by;
  std::string why;
  Ref<ICapeNumericAnalysis> analysis =
      create_analysis_of_kind(s, bench.analyses(), AnalysisKind::tearing, made_by, why);
  if (analysis) {
    check_parameters_of(c, analysis.get(), "a tearing analysis");
    destroy_quietly(s, analysis.get());
  }
}

}  // namespace gatcheck
