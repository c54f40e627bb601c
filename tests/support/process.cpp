#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {
using Clock = std::chrono::steady_clock;

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

[[noreturn]] void exec_child(const std::vector<std::string>& argv, const std::string& cwd,
                             const std::vector<std::string>& extra_env) {
  if (chdir(cwd.c_str()) != 0) _exit(126);
  for (const std::string& kv : extra_env) putenv(const_cast<char*>(kv.c_str()));
  std::vector<char*> args = c_argv(argv);
  execv(args[0], args.data());
  _exit(127);
}

// Waits for `pid` until `deadline`; true when it has ended (status and usage filled in).
bool wait_until(pid_t pid, Clock::time_point deadline, int& status, rusage& usage) {
  for (;;) {
    pid_t r = wait4(pid, &status, WNOHANG, &usage);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Checks `ready` every 10 ms until it holds (true) or `limit` has passed (false).
template <typename Ready>
bool poll_until(std::chrono::milliseconds limit, Ready ready) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (ready()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

ProgramResult run_program(const std::vector<std::string>& argv, const std::string& cwd,
                          std::chrono::milliseconds limit, const std::vector<std::string>& extra_env) {
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    exec_child(argv, cwd, extra_env);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);

  ProgramResult result;
  const auto deadline = start + limit;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_fds = 2;
  while (open_fds > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      result.timed_out = true;
      break;
    }
    int n = poll(fds, 2, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buf[65536];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  rusage usage{};
  if (result.timed_out || !wait_until(pid, deadline, status, usage)) {
    result.timed_out = true;
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
  }
  result.peak_rss_kb = usage.ru_maxrss;
  for (pollfd& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  result.exit_status = decode_status(status);
  result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gat-test.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ServerProcess::ServerProcess(const std::vector<std::string>& argv, const std::string& cwd,
                             const std::string& log_file) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int log = open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(log, 1);
    dup2(log, 2);
    exec_child(argv, cwd, {});
  }
}

ServerProcess::~ServerProcess() {
  if (!reaped_) kill_now();
}

bool ServerProcess::running() {
  if (reaped_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = decode_status(status);
    return false;
  }
  return true;
}

int ServerProcess::stop(std::chrono::milliseconds grace) {
  if (reaped_) return status_;
  kill(pid_, SIGTERM);
  int status = 0;
  rusage usage{};
  if (wait_until(pid_, Clock::now() + grace, status, usage)) {
    reaped_ = true;
    status_ = decode_status(status);
    return status_;
  }
  kill_now();
  return -1;
}

void ServerProcess::kill_now() {
  if (reaped_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  reaped_ = true;
  status_ = decode_status(status);
}

bool wait_for_file(const std::string& path, std::chrono::milliseconds limit) {
  return poll_until(limit, [&] {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
  });
}

bool wait_for_line(const std::string& path, const std::string& prefix, std::chrono::milliseconds limit) {
  return poll_until(limit, [&] {
    const std::string text = read_file(path);
    for (std::size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; at += prefix.size()) {
      if ((at == 0 || text[at - 1] == '\n') && text.find('\n', at) != std::string::npos) return true;
    }
    return false;
  });
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace testsupport
