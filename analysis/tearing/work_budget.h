// What a search may spend: a count of work and, as the outer bound, a point in
// wall-clock time.
//
// The tearing search decides by work done (simplex iterations, branch-and-bound
// nodes, SAT conflicts, cycle-search steps, local-search moves, each converted to
// work units by the rates of SearchSchedule), never by time elapsed, so the same
// flowsheet gives the same answer on any machine at any load. The wall-clock end
// only stops it: a search stopped by it has met its time bound, which the meter
// remembers, and its answer may then depend on the machine.
//
//   WorkMeter meter(steady_clock::now() + 60s);
//   Budget budget(meter, 6'000'000'000);        // units of work, within the 60 s
//   Budget quarter = budget.part(0.25);          // a quarter of what is left
//   while (!quarter.spent()) { ...; quarter.charge(units); }
//
// A Budget made from a time point alone (no meter) counts nothing: its parts are
// parts of the time left, as for callers outside the tearing search.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

namespace analysis {

using WallClock = std::chrono::steady_clock;

// What each kind of work costs, in work units. Set so that a unit takes about
// a nanosecond on an idle machine of the benchmarks' (bench/results/tearing.md),
// so that a work budget as long as a time budget mostly runs within it.
struct WorkRates {
  std::uint64_t units_per_millisecond = 800'000;  // of a time budget: its work budget
  std::uint64_t per_cycle_search_step = 10;         // an arc looked at by a cycle search
  std::uint64_t per_heuristic_step = 10;            // an arc or node looked at by local search
  std::uint64_t per_simplex_iteration = 100'000;    // CLP, per iteration of the relaxation over cycles
  std::uint64_t per_packing_iteration = 60'000;     // CLP, per iteration of a packing of cycles
  std::uint64_t per_branch_node = 2'000'000;        // CBC, per node of its search (its limit)
  std::uint64_t per_branch_iteration = 5'000;       // CBC, per simplex iteration, nodes and root
  std::uint64_t per_sat_check = 50'000;             // CaDiCaL, per call of its terminator

  std::uint64_t of_milliseconds(std::uint64_t ms) const { return ms * units_per_millisecond; }
};

// The work done by one search, and its wall-clock end. One per search, on its
// own thread; the Budgets of its stages point to it.
class WorkMeter {
 public:
  explicit WorkMeter(WallClock::time_point wall_end, const WorkRates& rates = {}) : wall_end_(wall_end), rates_(rates) {}

  const WorkRates& rates() const { return rates_; }

  void charge(std::uint64_t units) { done_ += units; }
  std::uint64_t done() const { return done_; }

  // Whether the wall-clock end has come; once it has, it stays met.
  bool wall_end_met() const {
    if (!time_bound_met_ && WallClock::now() >= wall_end_) time_bound_met_ = true;
    return time_bound_met_;
  }
  // Whether the wall-clock end ever stopped anything (without reading the clock).
  bool time_bound_met() const { return time_bound_met_; }
  WallClock::time_point wall_end() const { return wall_end_; }

 private:
  std::uint64_t done_ = 0;
  WallClock::time_point wall_end_;
  WorkRates rates_;
  mutable bool time_bound_met_ = false;
};

class Budget {
 public:
  // Until `wall_end`, counting nothing; parts of it are parts of the time left.
  Budget(WallClock::time_point wall_end)  // NOLINT: a time point is a budget of time
      : wall_end_(wall_end), end_(ticks(wall_end)) {}
  // Until `meter` has counted `work_end` units, or its wall-clock end.
  Budget(WorkMeter& meter, std::uint64_t work_end) : meter_(&meter), wall_end_(meter.wall_end()), end_(work_end) {}

  static Budget unlimited() { return Budget(WallClock::time_point::max()); }

  // Spent: the work counted reached the end, or the wall-clock end came.
  bool spent() const {
    if (meter_) return meter_->done() >= end_ || meter_->wall_end_met();
    return end_ != std::numeric_limits<std::uint64_t>::max() && ticks(WallClock::now()) >= end_;
  }
  // The work (or for a time budget, nanoseconds) still to spend.
  std::uint64_t left() const {
    const std::uint64_t now = position();
    return end_ > now ? end_ - now : 0;
  }
  // The work (nanoseconds) since `start`, a position() taken before.
  std::uint64_t since(std::uint64_t start) const { return position() - std::min(position(), start); }
  // Where the count stands now: the meter's work, or nanoseconds of the clock.
  std::uint64_t position() const { return meter_ ? meter_->done() : ticks(WallClock::now()); }

  // A budget ending after `fraction` of what is left (the same wall-clock end).
  Budget part(double fraction) const {
    return after(static_cast<std::uint64_t>(static_cast<double>(left()) * std::clamp(fraction, 0.0, 1.0)));
  }
  // A budget ending after `units` more, or at this one's end if sooner.
  Budget after(std::uint64_t units) const {
    Budget out = *this;
    const std::uint64_t now = position();
    out.end_ = std::min(end_, now + std::min(units, std::numeric_limits<std::uint64_t>::max() - now));
    return out;
  }
  // A budget ending at `end`, a position, or at this one's end if sooner.
  Budget until(std::uint64_t end) const {
    Budget out = *this;
    out.end_ = std::min(end_, end);
    return out;
  }
  std::uint64_t end() const { return end_; }
  // The same meter and wall-clock end, without a limit of work: for work that
  // must be counted but is bounded by its own limits.
  Budget without_work_limit() const {
    Budget out = *this;
    if (meter_) out.end_ = std::numeric_limits<std::uint64_t>::max();
    return out;
  }
  // Whether the wall-clock end has stopped work on this budget's meter (for a
  // time budget: whether it is spent).
  bool time_bound_met() const { return meter_ ? meter_->time_bound_met() : spent(); }

  void charge(std::uint64_t units) const {
    if (meter_) meter_->charge(units);
  }
  // The meter's rates (the defaults for a time budget, which charges nothing).
  const WorkRates& rates() const {
    static const WorkRates defaults;
    return meter_ ? meter_->rates() : defaults;
  }
  bool counts_work() const { return meter_ != nullptr; }
  // Work a solver may spend before this budget's end: its own limit.
  std::uint64_t work_left() const { return meter_ ? left() : std::numeric_limits<std::uint64_t>::max(); }

  // The wall-clock time left, for a solver's own time limit (the outer bound).
  double seconds_left() const {
    if (!meter_) return static_cast<double>(left()) * 1e-9;
    return std::max(0.0, std::chrono::duration<double>(wall_end_ - WallClock::now()).count());
  }
  WallClock::time_point wall_end() const { return wall_end_; }

 private:
  static std::uint64_t ticks(WallClock::time_point t) {
    if (t == WallClock::time_point::max()) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count()));
  }

  WorkMeter* meter_ = nullptr;
  WallClock::time_point wall_end_;
  std::uint64_t end_;
};

}  // namespace analysis
