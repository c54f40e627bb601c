// The request log of --log: one line per request, written with a single write()
// as the request arrives, so a process that ends abruptly afterwards still leaves
// it. Thread-safe; a log without a file writes nothing.
#pragma once

#include <mutex>
#include <string>

namespace gatserver {

class RequestLog {
 public:
  RequestLog() = default;
  // Creates or empties `path`; throws std::runtime_error naming the file and the reason.
  explicit RequestLog(const std::string& path);
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  bool enabled() const { return fd_ >= 0; }
  void write_line(const std::string& line);

 private:
  int fd_ = -1;
  std::string path_;
  std::mutex mutex_;
};

}  // namespace gatserver
