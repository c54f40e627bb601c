// Every remote call gatcheck makes: operation, arguments, what came back and how
// long it took. The JSON output lists them; the report's latency table is made
// from them. Thread-safe: the concurrent clients record into one journal.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gatcheck {

struct CallRecord {
  std::string check;      // the check that made the call
  std::string operation;
  std::string arguments;  // as the report writes them: "6, 0.5"
  std::string outcome;    // the result's text, or the exception's
  bool raised = false;
  double microseconds = 0;
};

struct Latency {
  std::size_t calls = 0;
  double median_us = 0;
  double p99_us = 0;
};

class CallJournal {
 public:
  void add(CallRecord record);
  std::vector<CallRecord> records() const;
  // Per operation, by name.
  std::map<std::string, Latency> latencies() const;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<CallRecord> records_;
};

}  // namespace gatcheck
