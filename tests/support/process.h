// Test support: child processes with bounded waits, and scratch folders.
//
// A ServerProcess is killed and reaped when it goes out of scope, also when a test
// fails, so no test leaves a server behind. run_program captures a program's
// standard output and error and kills it when it outlives its bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
  int exit_status = -1;  // exit code, or 128 + signal when killed by a signal
  bool timed_out = false;
  std::string out;
  std::string err;
  std::chrono::milliseconds elapsed{0};
  // The program's peak resident memory (wait4's ru_maxrss). It counts the pages the
  // child had as a copy of the test process until exec, so a test that measures it
  // keeps its own process small.
  long peak_rss_kb = 0;
};

// Runs `argv` in folder `cwd` with empty standard input; kills it after `limit`.
ProgramResult run_program(const std::vector<std::string>& argv, const std::string& cwd,
                          std::chrono::milliseconds limit = std::chrono::seconds(60),
                          const std::vector<std::string>& extra_env = {});

// A scratch folder removed (with its contents) on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A background server: standard output and error go to `log_file`.
class ServerProcess {
 public:
  ServerProcess(const std::vector<std::string>& argv, const std::string& cwd, const std::string& log_file);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Sends SIGTERM, waits (bounded) and returns the exit status (-1 if it had to be killed).
  int stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
  // Sends SIGKILL and reaps.
  void kill_now();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
};

// Waits until `path` exists and is not empty, or the limit passes; false on timeout.
bool wait_for_file(const std::string& path, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Waits until `path` holds a whole line (ended by a newline) that starts with
// `prefix`, or the limit passes; false on timeout. For what a server prints after
// the file a test waited for: gatserver writes its "listening on" lines only once
// its reference is published.
bool wait_for_line(const std::string& path, const std::string& prefix,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);

}  // namespace testsupport
