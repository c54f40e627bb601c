#include "gatcheck/call_journal.h"

#include <algorithm>
#include <cmath>

namespace gatcheck {

void CallJournal::add(CallRecord record) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(std::move(record));
}

std::vector<CallRecord> CallJournal::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

std::size_t CallJournal::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_.size();
}

std::map<std::string, Latency> CallJournal::latencies() const {
  std::map<std::string, std::vector<double>> times;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const CallRecord& r : records_) times[r.operation].push_back(r.microseconds);
  }
  std::map<std::string, Latency> result;
  for (auto& entry : times) {
    // A named reference, not a structured binding: C++17 lets no lambda capture one.
    std::vector<double>& samples = entry.second;
    std::sort(samples.begin(), samples.end());
    // Nearest rank: the smallest sample at or above the given share of all samples.
    auto rank = [&](double share) {
      const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size()))) - 1;
      return samples[std::min(index, samples.size() - 1)];
    };
    result[entry.first] = Latency{samples.size(), rank(0.5), rank(0.99)};
  }
  return result;
}

}  // namespace gatcheck
