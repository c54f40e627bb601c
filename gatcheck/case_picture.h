// What a picture of a failing analysis case shows: the flowsheet, its torn
// streams (dashed), what is wrong (in red) and the partitions the component gave.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "gatcheck/flowsheet_case.h"

namespace gatcheck {

struct CasePicture {
  FlowsheetCase flowsheet;
  std::set<std::int32_t> torn;
  std::set<std::int32_t> red_streams;
  std::set<std::int32_t> red_units;
  std::vector<std::vector<std::int32_t>> partitions;  // as reported, when the check read partitions
};

}  // namespace gatcheck
