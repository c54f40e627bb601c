// Area "scale": flowsheets growing tenfold up to --max-streams, with the time of
// each operation at each size; and --clients clients at once, each on its own
// connection, each checking its own answers.
#include "gatcheck/checks.h"

#include <chrono>
#include <cstdio>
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

// Runs `kind` on `graph` and judges the answer; "" when it is right.
std::string analyse_and_judge(Session& s, ICapeNumericAnalysisFactory* factory, AnalysisKind kind,
                              ICapeNumericFlowsheet* flowsheet, CaseRun& run) {
  std::string made_by;
  std::string why;
  Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, factory, kind, made_by, why);
  if (!analysis) return why;
  perform_and_read(s, analysis.get(), kind, flowsheet, run);
  destroy_quietly(s, analysis.get());
  if (kind == AnalysisKind::partitioning) {
    const PartitionProblems p = partition_problems(run.flowsheet.streams, run.partitions);
    if (!p.components.empty()) return p.components.front();
    if (!p.order.empty()) return p.order.front();
  } else if (const auto cycle = cycle_left(run.flowsheet.streams, {run.torn.begin(), run.torn.end()})) {
    return "the tear set leaves the cycle " + cycle_text(run.flowsheet.streams, *cycle);
  }
  return "";
}

}  // namespace

void check_scale(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  for (int size = 10; size <= c.options().max_streams; size *= 10) {
    CaseRun run;
    run.flowsheet = scale_case(c.options().seed, size);
    const std::string inputs = run.flowsheet.label();
    std::string timings = std::to_string(run.flowsheet.streams.size()) + " streams:";
    try {
      auto start = Clock::now();
      RemoteFlowsheet remote(s, bench.flowsheets(), run.flowsheet);
      timings += " loading " + ms_text(ms_since(start));
      for (AnalysisKind kind : {AnalysisKind::partitioning, AnalysisKind::tearing}) {
        CaseRun judged = run;
        start = Clock::now();
        const std::string problem = analyse_and_judge(s, bench.analyses(), kind, remote.flowsheet(), judged);
        timings += std::string(", ") + analysis_kind_name(kind) + " " + ms_text(ms_since(start));
        if (!problem.empty()) c.fail(std::string(analysis_kind_name(kind)) + " analysis", inputs, problem);
      }
    } catch (const CapeIMP_LIMIT& e) {
      c.note(timings + " beyond the component's limits (" + exception_text(e) + ")");
      return;
    } catch (const CORBA_UserException& e) {
      c.fail(Session::last_call(), inputs, "refused a valid flowsheet: " + exception_text(e));
      return;
    }
    c.note(timings);
  }
}

void check_concurrent_clients(CheckContext& c) {
  Session& s = c.session();
  std::mutex findings_mutex;
  std::vector<Finding> findings;
  std::vector<std::thread> clients;
  const std::string check_id = "concurrency.clients";
  for (int i = 0; i < c.options().clients; ++i) {
    clients.emplace_back([&, i] {
      Session::set_current_check(check_id);
      CaseRun run;
      run.flowsheet = generated_case(c.options().seed + 1'000'003, i);
      const std::string inputs = "client " + std::to_string(i + 1) + ", " + run.flowsheet.label();
      auto report = [&](const std::string& operation, const std::string& what) {
        std::lock_guard<std::mutex> lock(findings_mutex);
        findings.push_back({Verdict::fail, operation, inputs, what});
      };
      try {
        Workbench bench(s);
        RemoteFlowsheet remote(s, bench.flowsheets(), run.flowsheet);
        const std::string problem = analyse_and_judge(s, bench.analyses(), AnalysisKind::partitioning, remote.flowsheet(), run);
        if (!problem.empty()) report("partitioning analysis", problem);
      } catch (const CORBA_Exception& e) {
        report(Session::last_call(), "raised " + exception_text(e));
      } catch (const BudgetExhausted& e) {
        report("(stopped)", e.what());
      } catch (const ComponentLost& e) {
        report("(stopped)", e.what());
      } catch (const std::exception& e) {
        report(Session::last_call(), e.what());
      }
    });
  }
  for (std::thread& t : clients) t.join();
  for (Finding& f : findings) c.add(std::move(f));
  c.note(std::to_string(c.options().clients) + " clients at once");
}

}  // namespace gatcheck
