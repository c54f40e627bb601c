/*
 * Runs the peer as a child process and exchanges text lines with it over two pipes. The
 * constructor starts it and stores its "object" lines in iors_ until "ready" arrives; after that,
 * command() writes one line and gathers the reply lines up to "ok". All reading goes through
 * read_line(), which keeps bytes past a newline in pending_ for its next call. Replies do not name
 * their command, so exchanges must not overlap.
 */
#include "peer_client.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace gatstubs_test {
namespace {
constexpr int read_limit_ms = 20000;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("gat_peer: " + what); }

void write_all(int fd, const std::string& text) {
  // A pipe may accept just part of the text, so done counts the bytes written so far and the next
  // write continues from there.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(std::string("write to the peer: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}
}  // namespace

PeerClient::PeerClient() {
  int in_pipe[2];
  int out_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) fail(std::string("pipe: ") + std::strerror(errno));
  pid_ = ::fork();
  if (pid_ < 0) fail(std::string("fork: ") + std::strerror(errno));
  // If exec fails, _exit ends the child without running exit handlers inherited from the parent,
  // and the constructor's read_line() then meets the end of output.
  if (pid_ == 0) {
    ::dup2(in_pipe[0], STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::close(in_pipe[0]);
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    ::execl(GAT_PEER_PATH, GAT_PEER_PATH, "-ORBendPoint", "giop:tcp:127.0.0.1:", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  // The parent has closed the child's ends by now: an open out_pipe[1] here would keep read() from
  // ever reporting the end of output.
  to_peer_ = in_pipe[1];
  from_peer_ = out_pipe[0];
  for (std::string line = read_line(); line != "ready"; line = read_line()) {
    // 7 is the length of "object ": in "object Foo IOR:00" the space is found at 10, so the name
    // is the 3 characters from 7 and the reference starts at 11.
    const std::size_t name_end = line.find(' ', 7);
    if (line.rfind("object ", 0) != 0 || name_end == std::string::npos) fail("unexpected start line: " + line);
    iors_[line.substr(7, name_end - 7)] = line.substr(name_end + 1);
  }
}

PeerClient::~PeerClient() {
  if (to_peer_ >= 0) ::close(to_peer_);  // end of input: the peer shuts down
  if (from_peer_ >= 0) ::close(from_peer_);
  if (pid_ <= 0) return;
  for (int waited_ms = 0; waited_ms < 3000; waited_ms += 10) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

const std::string& PeerClient::ior(const std::string& object) const {
  auto it = iors_.find(object);
  if (it == iors_.end()) fail("no object " + object);
  return it->second;
}

void PeerClient::answer(const std::string& object, const std::string& operation, const std::string& reply) {
  command("answer " + object + " " + operation + " " + reply);
}

std::vector<std::string> PeerClient::requests() {
  std::vector<std::string> requests;
  for (const std::string& line : command("log")) requests.push_back(line.substr(std::strlen("request ")));
  return requests;
}

void PeerClient::reset() { command("reset"); }

std::vector<std::string> PeerClient::command(const std::string& line) {
  write_all(to_peer_, line + "\n");
  std::vector<std::string> output;
  for (std::string reply = read_line(); reply != "ok"; reply = read_line()) {
    if (reply.rfind("error ", 0) == 0) fail("refused \"" + line + "\": " + reply.substr(6));
    output.push_back(reply);
  }
  return output;
}

std::string PeerClient::read_line() {
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    pollfd readable{from_peer_, POLLIN, 0};
    // The limit covers one wait for more bytes, so it starts anew after a partial line.
    const int ready = ::poll(&readable, 1, read_limit_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) fail("no answer within " + std::to_string(read_limit_ms) + " ms");
    char chunk[4096];
    const ssize_t n = ::read(from_peer_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("the peer ended its output");
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
}
}  // namespace gatstubs_test
