#include "peak_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace orbbench {

void reset_peak_resident_memory() {
  // "5" resets the peak to the current resident set (Linux 4.0 and later).
  std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      std::istringstream fields(line.substr(6));
      double kib = 0;
      fields >> kib;
      return kib / 1024;
    }
  }
  return 0;
}

}  // namespace orbbench
