#include "gatcheck/oracle/cycles.h"

#include <map>

namespace gatcheck {

std::optional<std::vector<std::int32_t>> cycle_left(const Streams& streams, const std::set<std::int32_t>& torn) {
  std::map<std::int32_t, std::vector<const Stream*>> out;
  for (const Stream& s : streams) {
    if (!s.touches_outside() && torn.count(s.id) == 0) out[s.from].push_back(&s);
  }
  // Depth first, iterative; a stream to a unit on the current path closes a cycle.
  enum class Mark { unseen, on_path, done };
  std::map<std::int32_t, Mark> mark;
  for (const auto& [root, ignored] : out) {
    if (mark[root] != Mark::unseen) continue;
    std::vector<std::pair<std::int32_t, std::size_t>> path{{root, 0}};
    std::vector<const Stream*> via;  // via[i] enters path[i + 1]
    mark[root] = Mark::on_path;
    while (!path.empty()) {
      auto& [unit, next] = path.back();
      const auto& arcs = out[unit];
      if (next == arcs.size()) {
        mark[unit] = Mark::done;
        path.pop_back();
        if (!via.empty()) via.pop_back();
        continue;
      }
      const Stream* s = arcs[next++];
      const Mark m = mark[s->to];
      if (m == Mark::on_path) {
        std::vector<std::int32_t> cycle;
        std::size_t start = 0;
        while (path[start].first != s->to) ++start;
        for (std::size_t i = start; i < via.size(); ++i) cycle.push_back(via[i]->id);
        cycle.push_back(s->id);
        return cycle;
      }
      if (m == Mark::unseen) {
        mark[s->to] = Mark::on_path;
        via.push_back(s);
        path.push_back({s->to, 0});
      }
    }
  }
  return std::nullopt;
}

std::string id_list(const std::vector<std::int32_t>& ids) {
  std::string out;
  for (std::int32_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out;
}

std::string cycle_text(const Streams& streams, const std::vector<std::int32_t>& cycle) {
  std::map<std::int32_t, const Stream*> by_id;
  for (const Stream& s : streams) by_id[s.id] = &s;
  std::string units;
  for (std::int32_t id : cycle) units += std::to_string(by_id.at(id)->from) + " -> ";
  units += std::to_string(by_id.at(cycle.front())->from);
  return units + " (streams " + id_list(cycle) + ")";
}

}  // namespace gatcheck
