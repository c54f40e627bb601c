// Area "scale": flowsheets growing tenfold up to --max-streams, with the growth
// of each operation's time fitted and judged; the component's memory over
// repeated rounds (--component-pid); and --clients clients at once, each on its
// own flowsheet and connection, --rounds rounds of every analysis kind, with the
// Performs of a round let loose together so that state shared by mistake between
// analyses shows.
#include "gatcheck/checks.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string ms_text(double ms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f ms", ms);
  return buffer;
}

std::string fixed(double value, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  return buffer;
}

// The kinds a session can run: those the component implements, by their runs.
std::vector<AnalysisKind> available_kinds(CheckContext& c) {
  std::vector<AnalysisKind> kinds;
  for (AnalysisKind kind : {AnalysisKind::partitioning, AnalysisKind::tearing, AnalysisKind::sequencing,
                            AnalysisKind::sm_analysis}) {
    if (c.analyses().runs(c.session(), kind).available) kinds.push_back(kind);
  }
  return kinds;
}

// One operation's times over the tenfold sizes, and the exponent its growth fits.
struct Growth {
  const char* operation;
  bool linear_expected;  // partitioning and readback need only linear time
  std::vector<std::pair<double, double>> samples;  // streams, ms
};

// Times below this are mostly call overhead and say nothing of the algorithm.
constexpr double fit_floor_ms = 0.25;
// Quick calls are timed this often and the fastest counts, so a stall of the
// machine is not taken for growth.
constexpr int repeats = 3;
// Above this exponent a linear operation WARNs: 1.5 is far beyond the noise of n log n.
constexpr double linear_ceiling = 1.5;

// The exponent of time ~ streams^k over the samples at or above the floor
// (least squares on the logarithms), or nothing when fewer than two are.
std::optional<double> fitted_exponent(const Growth& g) {
  std::vector<std::pair<double, double>> logs;
  for (const auto& [streams, ms] : g.samples) {
    if (ms >= fit_floor_ms) logs.push_back({std::log10(streams), std::log10(ms)});
  }
  if (logs.size() < 2) return std::nullopt;
  double mx = 0, my = 0;
  for (const auto& [x, y] : logs) mx += x, my += y;
  mx /= static_cast<double>(logs.size());
  my /= static_cast<double>(logs.size());
  double sxy = 0, sxx = 0;
  for (const auto& [x, y] : logs) sxy += (x - mx) * (y - my), sxx += (x - mx) * (x - mx);
  return sxx > 0 ? std::optional<double>(sxy / sxx) : std::nullopt;
}

std::string samples_text(const Growth& g) {
  std::string out;
  for (const auto& [streams, ms] : g.samples) {
    out += (out.empty() ? "" : ", ") + fixed(streams, 0) + " streams " + ms_text(ms);
  }
  return out;
}

}  // namespace

void check_scale(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  Growth loading{"loading (AddStream and the setters)", true, {}};
  Growth readback{"GetSetOfStream", true, {}};
  Growth partitioning{"Perform of a partitioning analysis", true, {}};
  Growth tearing{"Perform of a tearing analysis", false, {}};
  for (int size = 10; size <= c.options().max_streams; size *= 10) {
    CaseRun run;
    run.flowsheet = scale_case(c.options().seed, size);
    const std::string inputs = run.flowsheet.label();
    const double streams = static_cast<double>(run.flowsheet.streams.size());
    try {
      auto start = Clock::now();
      RemoteFlowsheet remote(s, bench.flowsheets(), run.flowsheet);
      loading.samples.push_back({streams, ms_since(start)});
      double fastest = 0;
      for (int r = 0; r < repeats; ++r) {
        start = Clock::now();
        s.call("GetSetOfStream", "", [&] { return remote.graph()->GetSetOfStream(); });
        fastest = r == 0 ? ms_since(start) : std::min(fastest, ms_since(start));
      }
      readback.samples.push_back({streams, fastest});
      for (AnalysisKind kind : {AnalysisKind::partitioning, AnalysisKind::tearing}) {
        std::string made_by;
        std::string why;
        Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, bench.analyses(), kind, made_by, why);
        if (!analysis) continue;  // lifecycle.analysis-kinds reports it
        CaseRun judged = run;
        fastest = 0;
        for (int r = 0; r < (kind == AnalysisKind::partitioning ? repeats : 1); ++r) {
          start = Clock::now();
          s.call("Perform", "a process graph of " + inputs, [&] { return analysis->Perform(remote.flowsheet()); },
                 s.analysis_timeout_ms(run.flowsheet.streams.size()));
          fastest = r == 0 ? ms_since(start) : std::min(fastest, ms_since(start));
        }
        (kind == AnalysisKind::partitioning ? partitioning : tearing).samples.push_back({streams, fastest});
        read_results(s, analysis.get(), kind, judged);
        destroy_quietly(s, analysis.get());
        const std::string problem = run_problem(kind, judged);
        if (!problem.empty()) c.fail(std::string(analysis_kind_name(kind)) + " analysis", inputs, problem);
      }
    } catch (const CapeIMP_LIMIT& e) {
      c.note(inputs + " beyond the component's limits (" + exception_text(e) + ")");
      break;
    } catch (const CORBA_UserException& e) {
      c.fail(Session::last_call(), inputs, "refused a valid flowsheet: " + exception_text(e));
      return;
    }
  }
  for (const Growth* g : {&loading, &readback, &partitioning, &tearing}) {
    if (g->samples.empty()) continue;
    const std::optional<double> k = fitted_exponent(*g);
    std::string line = std::string(g->operation) + ": " + samples_text(*g);
    if (!k) {
      c.note(line + "; too fast to fit a growth");
      continue;
    }
    line += "; grows as streams^" + fixed(*k, 2);
    if (g->linear_expected && *k > linear_ceiling) {
      c.warn(g->operation, "flowsheets of 10 to " + std::to_string(c.options().max_streams) + " streams",
             "time grows as streams^" + fixed(*k, 2) + ", where linear time is enough (" + samples_text(*g) + ")");
    } else {
      c.note(line);
    }
  }
}

namespace {

// Resident memory of a process in kB, from /proc/PID/status; nothing when it cannot be read.
std::optional<long> resident_kb(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return std::nullopt;
}

// One create-use-destroy round: factories, a flowsheet, every kind performed and read.
void use_and_destroy(Session& s, const std::vector<AnalysisKind>& kinds, const FlowsheetCase& flowsheet) {
  Workbench bench(s);
  RemoteFlowsheet remote(s, bench.flowsheets(), flowsheet);
  for (AnalysisKind kind : kinds) {
    std::string made_by;
    std::string why;
    Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, bench.analyses(), kind, made_by, why);
    if (!analysis) continue;
    CaseRun run;
    run.flowsheet = flowsheet;
    perform_and_read(s, analysis.get(), kind, remote.flowsheet(), run);
    destroy_quietly(s, analysis.get());
  }
}

}  // namespace

void check_memory_rounds(CheckContext& c) {
  if (!c.options().component_pid) {
    c.note("the component's memory is not watched: give --component-pid PID");
    return;
  }
  const long pid = *c.options().component_pid;
  Session& s = c.session();
  const std::vector<AnalysisKind> kinds = available_kinds(c);
  const FlowsheetCase flowsheet = scale_case(c.options().seed, 500);
  constexpr int warm_up = 3;
  constexpr int rounds = 12;
  std::vector<long> samples;
  for (int round = 0; round < warm_up + rounds; ++round) {
    use_and_destroy(s, kinds, flowsheet);
    if (round < warm_up) continue;
    const std::optional<long> kb = resident_kb(pid);
    if (!kb) {
      c.fail("/proc/" + std::to_string(pid) + "/status", "", "cannot read the resident memory of process " + std::to_string(pid));
      return;
    }
    samples.push_back(*kb);
  }
  // Steady growth: the second half above the first, and the last round at least
  // 1 MB above the first, every half growing. Allocators settle; leaks do not.
  const long first = samples.front();
  const long last = samples.back();
  const long middle = samples[samples.size() / 2];
  const std::string figures = std::to_string(rounds) + " rounds: " + fixed(first / 1024.0, 1) + " MB after the first, " +
                              fixed(middle / 1024.0, 1) + " MB after round " + std::to_string(rounds / 2 + 1) + ", " +
                              fixed(last / 1024.0, 1) + " MB after the last";
  if (last - first >= 1024 && middle > first && last > middle) {
    c.warn("create, Perform, read and Destroy of every analysis kind", flowsheet.label(),
           "the component's resident memory grows steadily, " + fixed((last - first) / 1024.0 / (rounds - 1), 2) +
               " MB a round over " + figures);
  } else {
    c.note("resident memory of process " + std::to_string(pid) + " over " + figures);
  }
}

namespace {

// All clients of a round wait here so their Performs start together; a client
// that is gone does not hold the others up for longer than `patience`.
class RoundGate {
 public:
  RoundGate(int clients, std::chrono::milliseconds patience) : clients_(clients), patience_(patience) {}
  void arrive_and_wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t generation = generation_;
    if (++arrived_ == clients_) {
      arrived_ = 0;
      ++generation_;
      released_.notify_all();
      return;
    }
    released_.wait_for(lock, patience_, [&] { return generation_ != generation; });
  }
  // A client that stops early leaves for good.
  void leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    --clients_;
    if (arrived_ >= clients_ && arrived_ > 0) {
      arrived_ = 0;
      ++generation_;
      released_.notify_all();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  int clients_;
  int arrived_ = 0;
  std::uint64_t generation_ = 0;
  std::chrono::milliseconds patience_;
};

}  // namespace

void check_concurrent_clients(CheckContext& c) {
  Session& s = c.session();
  const std::vector<AnalysisKind> kinds = available_kinds(c);
  const int clients = c.options().clients;
  const int rounds = c.options().rounds;
  std::mutex findings_mutex;
  std::vector<Finding> findings;
  int failed_rounds = 0;
  RoundGate gate(clients, std::chrono::milliseconds(c.options().call_timeout_ms));
  std::vector<std::thread> threads;
  const std::string check_id = "concurrency.clients";
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      Session::set_current_check(check_id);
      auto report = [&](const std::string& operation, const std::string& inputs, const std::string& what) {
        std::lock_guard<std::mutex> lock(findings_mutex);
        findings.push_back({Verdict::fail, operation, inputs, what});
        ++failed_rounds;
      };
      try {
        Workbench bench(s);
        for (int round = 0; round < rounds; ++round) {
          for (AnalysisKind kind : kinds) {
            CaseRun run;
            run.flowsheet = generated_case(c.options().seed + 1'000'003, i * rounds + round);
            const std::string inputs = "client " + std::to_string(i + 1) + ", round " + std::to_string(round + 1) + ", " +
                                       run.flowsheet.label();
            RemoteFlowsheet remote(s, bench.flowsheets(), run.flowsheet);
            std::string made_by;
            std::string why;
            Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, bench.analyses(), kind, made_by, why);
            gate.arrive_and_wait();
            if (!analysis) {
              report(made_by, inputs, why);
              continue;
            }
            try {
              perform_and_read(s, analysis.get(), kind, remote.flowsheet(), run);
            } catch (const CORBA_UserException& e) {
              report(Session::last_call(), inputs, "refused a valid flowsheet: " + exception_text(e));
            }
            destroy_quietly(s, analysis.get());
            const std::string problem = run_problem(kind, run);
            if (!problem.empty()) report(std::string(analysis_kind_name(kind)) + " analysis", inputs, problem);
          }
        }
      } catch (const CORBA_Exception& e) {
        report(Session::last_call(), "client " + std::to_string(i + 1), "raised " + exception_text(e));
      } catch (const BudgetExhausted& e) {
        report("(stopped)", "client " + std::to_string(i + 1), e.what());
      } catch (const ComponentLost& e) {
        report("(stopped)", "client " + std::to_string(i + 1), e.what());
      } catch (const std::exception& e) {
        report(Session::last_call(), "client " + std::to_string(i + 1), e.what());
      }
      gate.leave();
    });
  }
  for (std::thread& t : threads) t.join();
  for (Finding& f : findings) c.add(std::move(f));
  const int runs = clients * rounds * static_cast<int>(kinds.size());
  c.note(std::to_string(clients) + " clients at once, " + std::to_string(rounds) + " rounds of " +
         std::to_string(kinds.size()) + " analysis kinds: " + std::to_string(runs) + " analyses, " +
         std::to_string(failed_rounds) + " wrong");
}

}  // namespace gatcheck
