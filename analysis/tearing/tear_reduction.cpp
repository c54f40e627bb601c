#include "analysis/tearing/tear_reduction.h"

#include <deque>
#include <stdexcept>

namespace analysis {

// The working multigraph of a reduction: arcs are never moved in memory, only
// re-ended, killed or fixed; adjacency lists are cleaned lazily.
class Reducer {
 public:
  Reducer(const TearProblem& original, TearReduction& out) : out_(out) {
    const auto n = static_cast<std::size_t>(original.node_count);
    outs_.resize(n);
    ins_.resize(n);
    out_degree_.assign(n, 0);
    in_degree_.assign(n, 0);
    alive_node_.assign(n, 1);
    for (std::size_t i = 0; i < original.arcs.size(); ++i) {
      const TearArc& a = original.arcs[i];
      arcs_.push_back(Working{a.tail, a.head, a.weight, a.fixed, true, static_cast<std::int32_t>(i),
                              leaf(static_cast<std::int32_t>(i)), -1});
      attach(static_cast<std::int32_t>(i));
    }
    for (std::int32_t v = 0; v < original.node_count; ++v) queue_.push_back(v);
  }

  void run() {
    while (!queue_.empty()) {
      const std::int32_t v = queue_.front();
      queue_.pop_front();
      visit(v);
    }
    emit();
  }

 private:
  struct Working {
    std::int32_t tail, head;
    double weight;
    bool fixed;
    bool alive;
    std::int32_t representative;
    std::int32_t piece;
    std::int32_t dominator;  // working arc, when fixed as dominated
  };

  std::int32_t leaf(std::int32_t arc) {
    out_.pieces_.push_back({arc, -1, -1});
    return static_cast<std::int32_t>(out_.pieces_.size() - 1);
  }
  std::int32_t join(std::int32_t first, std::int32_t second) {
    out_.pieces_.push_back({-1, first, second});
    return static_cast<std::int32_t>(out_.pieces_.size() - 1);
  }

  void attach(std::int32_t arc) {
    const Working& a = arcs_[static_cast<std::size_t>(arc)];
    outs_[static_cast<std::size_t>(a.tail)].push_back(arc);
    ins_[static_cast<std::size_t>(a.head)].push_back(arc);
    ++out_degree_[static_cast<std::size_t>(a.tail)];
    ++in_degree_[static_cast<std::size_t>(a.head)];
  }

  void kill(std::int32_t arc) {
    Working& a = arcs_[static_cast<std::size_t>(arc)];
    a.alive = false;
    --out_degree_[static_cast<std::size_t>(a.tail)];
    --in_degree_[static_cast<std::size_t>(a.head)];
    queue_.push_back(a.tail);
    queue_.push_back(a.head);
  }

  // The live arcs of a list, which drops the dead and the moved ones.
  std::vector<std::int32_t>& live(std::vector<std::int32_t>& list, std::int32_t node, bool outgoing) {
    std::size_t kept = 0;
    for (std::int32_t arc : list) {
      const Working& a = arcs_[static_cast<std::size_t>(arc)];
      if (a.alive && (outgoing ? a.tail : a.head) == node) list[kept++] = arc;
    }
    list.resize(kept);
    return list;
  }

  void fix(std::int32_t arc, std::int32_t dominator) {
    Working& a = arcs_[static_cast<std::size_t>(arc)];
    a.fixed = true;
    a.dominator = dominator;
    queue_.push_back(a.tail);
    queue_.push_back(a.head);
  }

  // An arc that has become a self-loop must be torn.
  void force(std::int32_t arc) {
    const Working& a = arcs_[static_cast<std::size_t>(arc)];
    if (a.fixed) throw std::logic_error("tear reduction: a self-loop of fixed arcs");
    out_.forced_.push_back(a.representative);
    std::vector<std::int32_t> cycle;
    out_.expand(a.piece, cycle);
    out_.forcing_cycles_.push_back(std::move(cycle));
    kill(arc);
  }

  void visit(std::int32_t v) {
    const auto u = static_cast<std::size_t>(v);
    if (!alive_node_[u]) return;
    if (in_degree_[u] == 0 || out_degree_[u] == 0) {
      for (std::int32_t arc : live(outs_[u], v, true)) kill(arc);
      for (std::int32_t arc : live(ins_[u], v, false)) kill(arc);
      alive_node_[u] = 0;
      return;
    }
    if (in_degree_[u] == 1) {
      const std::int32_t input = live(ins_[u], v, false).front();
      if (arcs_[static_cast<std::size_t>(input)].fixed) return merge(v, input, true);
      dominate(input, live(outs_[u], v, true));
    }
    if (out_degree_[u] == 1) {
      const std::int32_t output = live(outs_[u], v, true).front();
      if (arcs_[static_cast<std::size_t>(output)].fixed) return merge(v, output, false);
      dominate(output, live(ins_[u], v, false));
    }
  }

  // Every cycle through the arcs `others` passes `single`: those at least as
  // heavy are never needed.
  void dominate(std::int32_t single, const std::vector<std::int32_t>& others) {
    const double weight = arcs_[static_cast<std::size_t>(single)].weight;
    for (std::int32_t arc : others) {
      const Working& a = arcs_[static_cast<std::size_t>(arc)];
      if (arc != single && !a.fixed && a.weight >= weight) fix(arc, single);
    }
  }

  // Node v, whose only input (`through_input`) or only output is the fixed arc
  // `bridge`, merges into the bridge's other end.
  void merge(std::int32_t v, std::int32_t bridge, bool through_input) {
    const auto u = static_cast<std::size_t>(v);
    const Working b = arcs_[static_cast<std::size_t>(bridge)];
    const std::int32_t into = through_input ? b.tail : b.head;
    kill(bridge);
    std::vector<std::int32_t> moving = through_input ? live(outs_[u], v, true) : live(ins_[u], v, false);
    for (std::int32_t arc : moving) {
      Working& a = arcs_[static_cast<std::size_t>(arc)];
      --(through_input ? out_degree_[u] : in_degree_[u]);
      if (through_input) {
        a.tail = into;
        a.piece = join(b.piece, a.piece);
        outs_[static_cast<std::size_t>(into)].push_back(arc);
        ++out_degree_[static_cast<std::size_t>(into)];
      } else {
        a.head = into;
        a.piece = join(a.piece, b.piece);
        ins_[static_cast<std::size_t>(into)].push_back(arc);
        ++in_degree_[static_cast<std::size_t>(into)];
      }
      queue_.push_back(a.tail);
      queue_.push_back(a.head);
      if (a.tail == a.head) force(arc);
    }
    alive_node_[u] = 0;
    queue_.push_back(into);
  }

  void emit() {
    std::vector<std::int32_t> number(alive_node_.size(), -1), reduced_index(arcs_.size(), -1);
    TearProblem& reduced = out_.reduced_;
    for (std::size_t v = 0; v < alive_node_.size(); ++v) {
      if (alive_node_[v]) number[v] = reduced.node_count++;
    }
    for (std::size_t i = 0; i < arcs_.size(); ++i) {
      const Working& a = arcs_[i];
      if (!a.alive) continue;
      reduced_index[i] = static_cast<std::int32_t>(reduced.arcs.size());
      reduced.arcs.push_back(TearArc{number[static_cast<std::size_t>(a.tail)], number[static_cast<std::size_t>(a.head)],
                                     a.weight, a.fixed, reduced_index[i]});
      out_.representative_.push_back(a.representative);
      out_.piece_of_.push_back(a.piece);
    }
    // A dominator fixed in turn hands on to its own: follow to a free one.
    for (const Working& a : arcs_) {
      if (!a.alive) continue;
      std::int32_t root = a.dominator;
      while (root >= 0 && arcs_[static_cast<std::size_t>(root)].dominator >= 0) root = arcs_[static_cast<std::size_t>(root)].dominator;
      const bool usable = root >= 0 && arcs_[static_cast<std::size_t>(root)].alive;
      out_.dominator_.push_back(usable ? reduced_index[static_cast<std::size_t>(root)] : -1);
      out_.dominated_.push_back(a.dominator >= 0);
    }
  }

  TearReduction& out_;
  std::vector<Working> arcs_;
  std::vector<std::vector<std::int32_t>> outs_, ins_;
  std::vector<std::int32_t> out_degree_, in_degree_;
  std::vector<char> alive_node_;
  std::deque<std::int32_t> queue_;
};

TearReduction::TearReduction(const TearProblem& original) { Reducer(original, *this).run(); }

std::vector<std::int32_t> TearReduction::path(std::int32_t arc) const {
  std::vector<std::int32_t> out;
  expand(piece_of_[static_cast<std::size_t>(arc)], out);
  return out;
}

void TearReduction::expand(std::int32_t piece, std::vector<std::int32_t>& out) const {
  std::vector<std::int32_t> stack{piece};  // no recursion: chains can be long
  while (!stack.empty()) {
    const Piece p = pieces_[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (p.leaf >= 0) {
      out.push_back(p.leaf);
    } else {
      stack.push_back(p.second);
      stack.push_back(p.first);
    }
  }
}

}  // namespace analysis
