#include "gatcheck/flowsheet_case.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace gatcheck {
namespace {

using Random = std::mt19937_64;

int uniform(Random& random, int least, int greatest) {
  return std::uniform_int_distribution<int>(least, greatest)(random);
}

bool chance(Random& random, double p) { return std::bernoulli_distribution(p)(random); }

// Builds a case's streams: unit arcs first, numbered in order, then feeds and products.
class CaseBuilder {
 public:
  explicit CaseBuilder(Random& random) : random_(random) {}

  void arc(int from, int to) { arcs_.push_back({from, to}); }
  void ring(int first, int count) {
    for (int i = 0; i < count; ++i) arc(first + i, first + (i + 1) % count);
  }
  void chain(int first, int count) {
    for (int i = 0; i + 1 < count; ++i) arc(first + i, first + i + 1);
  }

  // Gives the flowsheet a feed into its first unit and a product out of its last,
  // weights, properties, types; with `sparse` the ids are spread and shuffled.
  std::vector<analysis::Stream> finish(bool sparse) {
    int units = 0;
    for (const auto& [from, to] : arcs_) units = std::max({units, from, to});
    if (units > 0) {
      arcs_.push_back({0, 1});
      arcs_.push_back({units, 0});
    }
    std::vector<int> unit_ids(static_cast<std::size_t>(units) + 1);
    std::iota(unit_ids.begin(), unit_ids.end(), 0);
    std::vector<int> stream_ids(arcs_.size());
    std::iota(stream_ids.begin(), stream_ids.end(), 1);
    if (sparse) {
      unit_ids = spread(units, 1'000'000);
      stream_ids = spread(static_cast<int>(arcs_.size()), 2'000'000'000);
      stream_ids.erase(stream_ids.begin());  // the 0 that spread keeps for the outside unit
      std::shuffle(arcs_.begin(), arcs_.end(), random_);
    }
    std::vector<analysis::Stream> streams;
    for (std::size_t i = 0; i < arcs_.size(); ++i) {
      analysis::Stream s;
      s.id = stream_ids[i];
      s.from = unit_ids[static_cast<std::size_t>(arcs_[i].first)];
      s.to = unit_ids[static_cast<std::size_t>(arcs_[i].second)];
      static const double weights[] = {0.0, 0.5, 1.0, 2.5, 3.0, 7.25, 10.0};
      s.weight = weights[uniform(random_, 0, 6)];
      if (s.from == analysis::outside_unit) {
        s.type_set = true;
        s.type = analysis::StreamType::feed;
      } else if (s.to == analysis::outside_unit) {
        s.type_set = true;
        s.type = analysis::StreamType::product;
      }
      streams.push_back(s);
    }
    add_properties(streams);
    return streams;
  }

 private:
  // Ids 0..count with 0 kept at 0 and the rest distinct, ascending with gaps, then shuffled.
  std::vector<int> spread(int count, int greatest) {
    std::set<int> chosen;
    while (static_cast<int>(chosen.size()) < count) chosen.insert(uniform(random_, 1, greatest));
    std::vector<int> ids(chosen.begin(), chosen.end());
    std::shuffle(ids.begin(), ids.end(), random_);
    ids.insert(ids.begin(), 0);
    return ids;
  }

  // At most one torn and one not-torn stream between units, never the same one,
  // and never a self-loop as not-torn (that would be a cycle of not-torn streams).
  void add_properties(std::vector<analysis::Stream>& streams) {
    if (streams.empty() || !chance(random_, 0.5)) return;
    std::vector<std::size_t> inner;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (!streams[i].touches_outside() && streams[i].from != streams[i].to) inner.push_back(i);
    }
    if (inner.size() < 2) return;
    std::shuffle(inner.begin(), inner.end(), random_);
    streams[inner[0]].not_torn = true;
    if (chance(random_, 0.6)) streams[inner[1]].torn = true;
  }

  Random& random_;
  std::vector<std::pair<int, int>> arcs_;
};

using ShapeBuilder = void (*)(CaseBuilder&, Random&);

struct Shape {
  const char* name;
  ShapeBuilder build;
  bool sparse;
};

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = {
      {"chain", [](CaseBuilder& b, Random& r) { b.chain(1, uniform(r, 2, 9)); }, false},
      {"ring", [](CaseBuilder& b, Random& r) { b.ring(1, uniform(r, 2, 10)); }, false},
      {"nested-cycles",
       [](CaseBuilder& b, Random& r) {
         const int n = uniform(r, 4, 10);
         b.ring(1, n);
         for (int k = 0; k < uniform(r, 1, 3); ++k) {
           const int head = uniform(r, 1, n - 1);
           b.arc(uniform(r, head + 1, n), head);  // a back stream inside the ring
         }
       },
       false},
      {"overlapping-cycles",
       [](CaseBuilder& b, Random& r) {
         const int n = uniform(r, 3, 6);
         b.ring(1, n);
         const int m = uniform(r, 2, 5);
         const int shared = uniform(r, 1, n);
         b.chain(n + 1, m);
         b.arc(shared, n + 1);
         b.arc(n + m, shared);
       },
       false},
      {"self-loops",
       [](CaseBuilder& b, Random& r) {
         const int n = uniform(r, 2, 7);
         b.chain(1, n);
         for (int u = 1; u <= n; ++u) {
           if (chance(r, 0.5)) b.arc(u, u);
         }
         b.arc(n, 1);
       },
       false},
      {"parallel-streams",
       [](CaseBuilder& b, Random& r) {
         const int n = uniform(r, 2, 6);
         b.ring(1, n);
         for (int k = 0; k < uniform(r, 1, 3); ++k) {
           const int u = uniform(r, 1, n);
           b.arc(u, u % n + 1);  // a second stream beside a ring stream
         }
       },
       false},
      {"many-partitions",
       [](CaseBuilder& b, Random& r) {
         const int rings = uniform(r, 3, 6);
         int first = 1;
         for (int k = 0; k < rings; ++k) {
           const int size = uniform(r, 1, 3);
           if (size > 1) b.ring(first, size);
           if (k > 0) b.arc(uniform(r, 1, first - 1), uniform(r, first, first + size - 1));  // feeds a later one
           first += size;
         }
       },
       false},
      {"dense-block",
       [](CaseBuilder& b, Random& r) {
         const int n = uniform(r, 3, 6);
         for (int u = 1; u <= n; ++u) {
           for (int v = 1; v <= n; ++v) {
             if (u != v && chance(r, 0.45)) b.arc(u, v);
           }
         }
         b.chain(1, n);  // every unit named, in one chain at least
       },
       false},
      {"feed-through",
       [](CaseBuilder& b, Random& r) {
         const int n = uniform(r, 2, 8);
         for (int u = 2; u <= n; ++u) b.arc(uniform(r, 1, u - 1), u);  // a tree: no cycle at all
         for (int u = 1; u <= n; ++u) {
           if (chance(r, 0.5)) b.arc(0, u);
           if (chance(r, 0.5)) b.arc(u, 0);
         }
       },
       false},
      {"sparse-ids",
       [](CaseBuilder& b, Random& r) {
         const int n = uniform(r, 3, 9);
         b.ring(1, n);
         for (int k = 0; k < uniform(r, 1, 4); ++k) b.arc(uniform(r, 1, n), uniform(r, 1, n));
       },
       true},
  };
  return all;
}

}  // namespace

std::string FlowsheetCase::label() const {
  if (seed == 0) return "the test flowsheet (" + std::to_string(streams.size()) + " streams)";
  return shape + " (seed " + std::to_string(seed) + ", " + std::to_string(streams.size()) + " streams)";
}

bool FlowsheetCase::has_types() const {
  return std::any_of(streams.begin(), streams.end(), [](const analysis::Stream& s) { return s.type_set; });
}

FlowsheetCase test_flowsheet() {
  struct Row {
    int id, from, to;
    double weight;
    int type;  // -1: none
  };
  // In the order the clients send them.
  static const Row rows[] = {{1, 1, 2, 10, -1}, {4, 4, 5, 10, -1}, {2, 2, 3, 10, -1}, {8, 3, 0, 10, 1}, {3, 3, 4, 10, -1},
                             {6, 6, 1, 0, -1},  {7, 0, 1, 10, 0},  {9, 5, 0, 10, 1},  {5, 5, 6, 10, -1}};
  FlowsheetCase c;
  c.shape = "test-flowsheet";
  for (const Row& row : rows) {
    analysis::Stream s;
    s.id = row.id;
    s.from = row.from;
    s.to = row.to;
    s.weight = row.weight;
    s.type_set = row.type >= 0;
    if (s.type_set) s.type = static_cast<analysis::StreamType>(row.type);
    c.streams.push_back(s);
  }
  return c;
}

FlowsheetCase generated_case(std::uint64_t run_seed, int index) {
  return generated_case_of_seed(run_seed + static_cast<std::uint64_t>(index));
}

FlowsheetCase generated_case_of_seed(std::uint64_t case_seed) {
  // Seed 0 names the test flowsheet in reports; a generated case never has it.
  if (case_seed == 0) case_seed = 1;
  Random random(case_seed);
  const Shape& shape = shapes()[case_seed % shapes().size()];
  CaseBuilder builder(random);
  shape.build(builder, random);
  FlowsheetCase c;
  c.shape = shape.name;
  c.seed = case_seed;
  c.streams = builder.finish(shape.sparse);
  return c;
}

FlowsheetCase scale_case(std::uint64_t seed, int streams) {
  Random random(seed);
  CaseBuilder builder(random);
  // Rings of 3 to 8 units, each feeding the next, with a cross stream now and then.
  int first = 1;
  int made = 0;
  while (made + 2 < streams) {  // the feed and the product make the last two
    const int size = uniform(random, 3, 8);
    builder.ring(first, size);
    made += size;
    if (first > 1) {
      builder.arc(first - 1, first);
      ++made;
    }
    if (first > 1 && chance(random, 0.3)) {
      builder.arc(first + size - 1, uniform(random, first, first + size - 1));
      ++made;
    }
    first += size;
  }
  FlowsheetCase c;
  c.shape = "scale";
  c.seed = seed;
  c.streams = builder.finish(false);
  return c;
}

const std::vector<std::string>& case_shapes() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Shape& s : shapes()) out.push_back(s.name);
    return out;
  }();
  return names;
}

}  // namespace gatcheck
