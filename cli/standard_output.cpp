#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace cli {
void throw_on_failed_output() { std::cout.exceptions(std::ios::badbit); }

std::string failed_output(const std::string& program) {
  const int reason = errno;
  std::cout.exceptions(std::ios::goodbit);
  return write_failure(program, reason);
}

std::string write_failure(const std::string& program, int error_number) {
  return program + ": cannot write to standard output" +
         (error_number != 0 ? std::string(": ") + std::strerror(error_number) : std::string());
}

std::string close_standard_output(const std::string& program) {
  // A failure the stream only recorded (badbit without exceptions, perhaps long ago)
  // has lost its reason; say so without one.
  if (!std::cout.good()) return write_failure(program, 0);
  errno = 0;
  std::cout.flush();
  if (!std::cout.good() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return write_failure(program, errno);
  }
  // close() reports what a delayed write found (NFS, some devices). stdout stays open
  // as a FILE for the exit handlers, with nothing left in it to flush.
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF) return write_failure(program, errno);
  return {};
}
}  // namespace cli
