#include "gatcheck/check_runner.h"

#include <chrono>

#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

void run_one(Session& session, AnalysisCache& analyses, const CheckDescription& check, CheckResult& result) {
  CheckContext c(session, analyses, result);
  if (session.lost()) {
    c.fail("(not run)", "", "the component is gone: " + session.lost_reason());
    return;
  }
  if (session.budget_used_up()) {
    c.fail("(not run)", "", "the run's budget of " + duration_text(session.options().budget_ms) + " is used up");
    return;
  }
  Session::set_current_check(check.id);
  try {
    check.function(c);
  } catch (const CheckFailure& e) {
    c.fail(e.operation(), "", e.what());
  } catch (const CORBA_Exception& e) {
    c.fail(Session::last_call(), "", "raised " + exception_text(e));
  } catch (const BudgetExhausted& e) {
    c.fail("(stopped)", "", e.what());
  } catch (const ComponentLost& e) {
    c.fail("(stopped)", "", e.what());
  } catch (const std::exception& e) {
    c.fail(Session::last_call(), "", std::string("the check stopped: ") + e.what());
  }
}

}  // namespace

std::vector<const CheckDescription*> select_checks(const std::string& only) {
  std::vector<const CheckDescription*> selected;
  for (const CheckDescription& check : check_table()) {
    if (glob_matches(only, check.id)) selected.push_back(&check);
  }
  return selected;
}

std::vector<CheckResult> run_checks(Session& session, const std::vector<const CheckDescription*>& checks,
                                    const ProgressCallback& progress) {
  AnalysisCache analyses;
  std::vector<CheckResult> results;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (progress) progress(i, checks.size(), checks[i]);
    CheckResult result;
    result.id = checks[i]->id;
    result.area = checks[i]->area;
    if (checks[i]->oracle != nullptr) result.oracle = checks[i]->oracle;
    const auto start = std::chrono::steady_clock::now();
    run_one(session, analyses, *checks[i], result);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    results.push_back(std::move(result));
  }
  if (progress) progress(checks.size(), checks.size(), nullptr);
  return results;
}

}  // namespace gatcheck
