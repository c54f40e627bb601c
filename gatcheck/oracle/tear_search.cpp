#include "gatcheck/oracle/tear_search.h"

#include <limits>
#include <map>

#include "gatcheck/oracle/cycles.h"

namespace gatcheck {
namespace {

class Search {
 public:
  Search(const Streams& streams, std::size_t node_limit) : streams_(streams), node_limit_(node_limit) {
    for (const Stream& s : streams) by_id_[s.id] = &s;
  }

  // False when the node limit was reached.
  bool run(std::set<std::int32_t> torn, double weight) {
    if (++nodes_ > node_limit_) return false;
    if (best_ && weight >= best_->weight) return true;
    const auto cycle = cycle_left(streams_, torn);
    if (!cycle) {
      best_ = ExactTear{weight, torn};
      return true;
    }
    for (std::int32_t id : *cycle) {
      const Stream& s = *by_id_.at(id);
      if (s.not_torn) continue;
      torn.insert(id);
      const bool finished = run(torn, weight + s.weight);
      torn.erase(id);
      if (!finished) return false;
    }
    return true;
  }

  const std::optional<ExactTear>& best() const { return best_; }

 private:
  const Streams& streams_;
  const std::size_t node_limit_;
  std::map<std::int32_t, const Stream*> by_id_;
  std::size_t nodes_ = 0;
  std::optional<ExactTear> best_;
};

}  // namespace

double torn_weight(const Streams& streams, const std::set<std::int32_t>& torn) {
  double total = 0;
  for (const Stream& s : streams) {
    if (torn.count(s.id) != 0) total += s.weight;
  }
  return total;
}

std::optional<ExactTear> exact_tear_optimum(const Streams& streams, std::size_t node_limit) {
  std::set<std::int32_t> forced;
  for (const Stream& s : streams) {
    if (s.torn) forced.insert(s.id);
  }
  Search search(streams, node_limit);
  if (!search.run(forced, torn_weight(streams, forced))) return std::nullopt;
  return search.best();
}

}  // namespace gatcheck
