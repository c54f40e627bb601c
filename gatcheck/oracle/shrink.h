// Shrinking a failure to a smaller input that still fails: a list of items (the
// streams of a flowsheet, the calls of an operation sequence) is cut by chunks,
// halves first, then quarters, down to single items, keeping every cut after
// which the runner still sees the failure (delta debugging). The runner is all
// the shrinker knows of what an item means, so it is tested on its own.
#pragma once

#include <cstddef>
#include <vector>

namespace gatcheck {

template <class Item>
class FailureRunner {
 public:
  virtual ~FailureRunner() = default;
  // True when `items` still shows the failure (runs the component, or a model).
  virtual bool still_fails(const std::vector<Item>& items) = 0;
};

template <class Item>
struct Shrunk {
  std::vector<Item> items;
  std::size_t runs = 0;  // runner calls made
};

// `failing` must fail; at most `max_runs` runner calls are made.
template <class Item>
Shrunk<Item> shrink(std::vector<Item> failing, FailureRunner<Item>& runner, std::size_t max_runs) {
  Shrunk<Item> result{std::move(failing), 0};
  std::vector<Item>& items = result.items;
  std::size_t chunk = items.size() / 2;
  while (chunk >= 1 && result.runs < max_runs) {
    bool cut = false;
    for (std::size_t start = 0; start < items.size() && result.runs < max_runs;) {
      std::vector<Item> candidate;
      candidate.reserve(items.size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < start || i >= start + chunk) candidate.push_back(items[i]);
      }
      ++result.runs;
      if (!candidate.empty() && runner.still_fails(candidate)) {
        items = std::move(candidate);  // the same start holds the next chunk now
        cut = true;
      } else {
        start += chunk;
      }
    }
    if (!cut) chunk /= 2;
    else chunk = std::min(chunk, items.size() / 2 == 0 ? std::size_t(1) : items.size() / 2);
  }
  return result;
}

}  // namespace gatcheck
