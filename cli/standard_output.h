// Standard output that never loses a line silently.
//
// A program that prints its results must not end with status 0 when they were not
// written: a full disk, a closed terminal or an I/O error on the far side of a
// redirection. std::cout sets its badbit and goes on quietly; these helpers make the
// first failed write throw (while errno still holds the reason) and check the final
// flush and close, so the caller can end non-zero with one line naming the failure:
//   "tearclient: cannot write to standard output: No space left on device"
#pragma once

#include <string>

namespace cli {
// From now on a failed write or flush of std::cout throws std::ios_base::failure at
// once; catch it and call failed_output() first thing, before errno changes.
void throw_on_failed_output();

// In the handler of that failure: the failure line for errno as it is, and std::cout
// quiet again (std::cerr flushes it before each write).
std::string failed_output(const std::string& program);

// "PROGRAM: cannot write to standard output: REASON" for the error `error_number`
// (errno at the failure; 0 when it is not known).
std::string write_failure(const std::string& program, int error_number);

// Flushes std::cout and closes standard output. Returns the failure line when either
// fails, an empty string otherwise. Nothing may be written to std::cout after it.
std::string close_standard_output(const std::string& program);
}  // namespace cli
