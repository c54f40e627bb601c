// Runs the selected checks in table order. A check that throws ends with a FAIL
// naming the call and what it raised; once the budget is used up or the
// component is gone, the checks not yet run fail at once, saying why.
#pragma once

#include <functional>
#include <vector>

#include "gatcheck/analysis_runs.h"
#include "gatcheck/check_table.h"

namespace gatcheck {

// Told before each check starts (index from 0) and once after the last (index == count).
using ProgressCallback = std::function<void(std::size_t index, std::size_t count, const CheckDescription* check)>;

std::vector<const CheckDescription*> select_checks(const std::string& only);

std::vector<CheckResult> run_checks(Session& session, const std::vector<const CheckDescription*>& checks,
                                    const ProgressCallback& progress);

}  // namespace gatcheck
