// Area "model": seeded random sequences of operations on one flowsheet, judged
// after every step against gatcheck's model (oracle/flowsheet_model.h): every
// getter, and every analysis result, also one read after the flowsheet changed
// and before a new Perform. A failing sequence is shrunk to the fewest calls that
// still fail and printed as a numbered list.
#include <algorithm>

#include "gatcheck/checks.h"
#include "gatcheck/oracle/components.h"
#include "gatcheck/oracle/cycles.h"
#include "gatcheck/oracle/flowsheet_model.h"
#include "gatcheck/oracle/shrink.h"
#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

struct StepFinding {
  Verdict verdict = Verdict::fail;
  std::size_t step = 0;  // 1-based, in the sequence as run
  std::string operation;
  std::string what;
};

// The runs of one sequence against the component, each on a fresh flowsheet and
// fresh analyses, destroyed again at the end.
class RemoteSequence {
 public:
  explicit RemoteSequence(Session& session) : s_(session) {}

  // Runs `ops`, judging after every step. Returns the first FAIL; WARNs go to `warnings`.
  std::optional<StepFinding> run(const std::vector<Operation>& ops, std::vector<StepFinding>& warnings) {
    Workbench bench(s_);
    RemoteFlowsheet flowsheet(s_, bench.flowsheets(), FlowsheetCase{"model", 0, {}});
    Analyses analyses{s_, bench.analyses(), {}, {}};
    FlowsheetModel model;
    std::size_t step = 0;
    for (const Operation& op : ops) {
      if (!model.applicable(op)) continue;
      ++step;
      const std::string text = operation_text(op);
      std::optional<StepFinding> found = perform_step(op, model, flowsheet, analyses, bench);
      if (!found) found = judge_readback(model, flowsheet.graph());
      if (!found) found = judge_results(model, analyses, warnings, step);
      if (found) {
        found->step = step;
        if (found->verdict == Verdict::warn) {
          warnings.push_back(*found);
          return std::nullopt;  // the model no longer knows what the component holds
        }
        return found;
      }
    }
    return std::nullopt;
  }

 private:
  struct Performed {
    Streams snapshot;
    std::uint64_t version = 0;
  };
  struct Analyses {
    Session& session;
    ICapeNumericAnalysisFactory* factory;
    Ref<ICapeNumericAnalysis> made[2];
    std::optional<Performed> performed[2];
    ~Analyses() {
      for (auto& a : made) destroy_quietly(session, a.get());
    }
    ICapeNumericAnalysis* get(int which) {
      if (!made[which]) {
        std::string made_by;
        std::string why;
        made[which] = create_analysis_of_kind(session, factory, which == 0 ? AnalysisKind::partitioning : AnalysisKind::tearing,
                                              made_by, why);
        if (!made[which]) throw CheckFailure(made_by, why);
      }
      return made[which].get();
    }
  };

  static StepFinding fail(const std::string& operation, const std::string& what) {
    return {Verdict::fail, 0, operation, what};
  }

  std::optional<StepFinding> perform_step(const Operation& op, FlowsheetModel& model, RemoteFlowsheet& flowsheet,
                                          Analyses& analyses, Workbench& bench) {
    ICapeNumericProcessGraph* g = flowsheet.graph();
    const std::string text = operation_text(op);
    const CORBA_Long id = op.stream;
    try {
      switch (op.kind) {
        case OperationKind::add_stream:
          s_.call("AddStream", arguments_text(id, op.from, op.to), [&] { g->AddStream(id, op.from, op.to); });
          break;
        case OperationKind::add_duplicate:
          try {
            s_.call("AddStream", arguments_text(id, op.from, op.to), [&] { g->AddStream(id, op.from, op.to); });
          } catch (const CORBA_UserException&) {
            return std::nullopt;  // refused, as expected; the readback shows nothing changed
          }
          return StepFinding{Verdict::warn, 0, text,
                             "accepted a second stream " + std::to_string(id) +
                                 "; the contract leaves this open, but a client expects a CAPE exception"};
        case OperationKind::remove_stream: s_.call("RemoveStream", arguments_text(id), [&] { g->RemoveStream(id); }); break;
        case OperationKind::set_weight:
          s_.call("AddStreamWeight", arguments_text(id, op.weight), [&] { g->AddStreamWeight(id, op.weight); });
          break;
        case OperationKind::set_type:
          s_.call("AddStreamType", arguments_text(id, op.type),
                  [&] { g->AddStreamType(id, static_cast<CapeTriState>(op.type)); });
          break;
        case OperationKind::set_torn:
          s_.call("AddTornProperty", arguments_text(id, op.flag), [&] { g->AddTornProperty(id, op.flag ? 1 : 0); });
          break;
        case OperationKind::set_not_torn:
          s_.call("AddNotTornProperty", arguments_text(id, op.flag), [&] { g->AddNotTornProperty(id, op.flag ? 1 : 0); });
          break;
        case OperationKind::perform: {
          ICapeNumericAnalysis* a = analyses.get(op.analysis);
          s_.call("Perform", "the model's flowsheet", [&] { return a->Perform(flowsheet.flowsheet()); },
                  s_.analysis_timeout_ms(model.streams().size()));
          analyses.performed[op.analysis] = Performed{model.stream_list(), model.version()};
          break;
        }
        case OperationKind::new_analysis:
          destroy_quietly(s_, analyses.made[op.analysis].get());
          analyses.made[op.analysis].reset();
          analyses.performed[op.analysis].reset();
          analyses.get(op.analysis);
          break;
        case OperationKind::partition_graph: return judge_partition_graph(analyses, bench);
      }
    } catch (const CORBA_UserException& e) {
      return fail(text, "refused a valid call: " + exception_text(e));
    }
    model.apply(op);
    return std::nullopt;
  }

  std::optional<StepFinding> judge_readback(const FlowsheetModel& model, ICapeNumericProcessGraph* g) {
    std::vector<std::int32_t> ids = s_.call("GetSetOfStream", "", [&] { return g->GetSetOfStream(); });
    std::sort(ids.begin(), ids.end());
    if (ids != model.stream_ids()) {
      return fail("GetSetOfStream()", "answers " + value_text(ids) + ", but the flowsheet holds " + value_text(model.stream_ids()));
    }
    const std::int32_t count = s_.call("GetStreamCount", "", [&] { return g->GetStreamCount(); });
    if (count != static_cast<std::int32_t>(ids.size())) {
      return fail("GetStreamCount()", "answers " + std::to_string(count) + ", but the flowsheet holds " +
                                          std::to_string(ids.size()) + " streams");
    }
    std::vector<std::int32_t> units = s_.call("GetSetOfUnit", "", [&] { return g->GetSetOfUnit(); });
    std::sort(units.begin(), units.end());
    const bool outside_listed = std::binary_search(units.begin(), units.end(), outside_unit);
    if (outside_listed) units.erase(std::find(units.begin(), units.end(), outside_unit));
    if (units != model.units()) {
      return fail("GetSetOfUnit()", "answers " + value_text(units) + ", but the streams name the units " + value_text(model.units()));
    }
    const std::int32_t unit_count = s_.call("GetUnitCount", "", [&] { return g->GetUnitCount(); });
    if (unit_count != static_cast<std::int32_t>(units.size()) + (outside_listed ? 1 : 0) &&
        unit_count != static_cast<std::int32_t>(units.size())) {
      return fail("GetUnitCount()", "answers " + std::to_string(unit_count) + ", but the streams name " +
                                        std::to_string(units.size()) + " units");
    }
    for (const auto& [id, want] : model.streams()) {
      const std::string at = "(" + std::to_string(id) + ")";
      CORBA_Long from = -1;
      CORBA_Long to = -1;
      const CORBA_Long sid = id;
      s_.call("GetStreamConnection", arguments_text(sid), [&] { g->GetStreamConnection(sid, from, to); });
      if (from != want.from || to != want.to) {
        return fail("GetStreamConnection" + at, "answers " + std::to_string(from) + " -> " + std::to_string(to) +
                                                    ", but the stream was added as " + std::to_string(want.from) +
                                                    " -> " + std::to_string(want.to));
      }
      if (model.weighted(id)) {
        const double weight = s_.call("GetStreamWeight", arguments_text(sid), [&] { return g->GetStreamWeight(sid); });
        if (weight != want.weight) {
          return fail("GetStreamWeight" + at, "answers " + value_text(weight) + ", but " + value_text(want.weight) + " was set");
        }
      }
      if (want.type_set) {
        const std::uint32_t type = s_.call("GetStreamType", arguments_text(sid), [&] { return g->GetStreamType(sid); });
        if (type != static_cast<std::uint32_t>(want.type)) {
          return fail("GetStreamType" + at, "answers " + std::to_string(type) + ", but " +
                                                std::to_string(static_cast<std::uint32_t>(want.type)) + " was set");
        }
      }
      const bool torn = s_.call("GetTornProperty", arguments_text(sid), [&] { return g->GetTornProperty(sid); });
      const bool not_torn = s_.call("GetNotTornProperty", arguments_text(sid), [&] { return g->GetNotTornProperty(sid); });
      if (torn != want.torn || not_torn != want.not_torn) {
        return fail(std::string(torn != want.torn ? "GetTornProperty" : "GetNotTornProperty") + at,
                    "answers " + value_text(torn != want.torn ? torn : not_torn) + ", but the stream's property is " +
                        value_text(torn != want.torn ? want.torn : want.not_torn));
      }
    }
    return std::nullopt;
  }

  // "" when `streams` makes the results right.
  static std::string result_problem(int which, const Streams& streams, const Partitions& partitions,
                                    const std::vector<std::int32_t>& torn) {
    CaseRun run;
    run.flowsheet.streams = streams;
    run.partitions = partitions;
    run.torn = torn;
    return run_problem(which == 0 ? AnalysisKind::partitioning : AnalysisKind::tearing, run);
  }

  std::optional<StepFinding> judge_results(const FlowsheetModel& model, Analyses& analyses,
                                           std::vector<StepFinding>& warnings, std::size_t step) {
    for (int which = 0; which < 2; ++which) {
      if (!analyses.performed[which]) continue;
      const Performed& performed = *analyses.performed[which];
      CORBA_Object* object = analyses.made[which].get();
      Partitions partitions;
      std::vector<std::int32_t> torn;
      std::string operation;
      if (which == 0) {
        Ref<ICapeNumericPartitioning> view(ICapeNumericPartitioning::_narrow(object));
        const CORBA_Long count = s_.call("GetPartitionCount", "", [&] { return view->GetPartitionCount(); });
        for (CORBA_Long p = 1; p <= count && p <= 100'000; ++p) {
          partitions.push_back(s_.call("GetUnitsInPartition", arguments_text(p), [&] { return view->GetUnitsInPartition(p); }));
        }
        operation = "GetUnitsInPartition(1.." + std::to_string(count) + ")";
      } else {
        Ref<ICapeNumericTearing> view(ICapeNumericTearing::_narrow(object));
        torn = s_.call("GetTornStreams", "", [&] { return view->GetTornStreams(); });
        operation = "GetTornStreams()";
      }
      const std::string against_perform = result_problem(which, performed.snapshot, partitions, torn);
      if (performed.version == model.version()) {
        if (!against_perform.empty()) return fail(operation, against_perform + ", after Perform on the flowsheet as it is");
        continue;
      }
      if (against_perform.empty()) continue;  // still the results of the flowsheet Perform saw
      const std::string against_now = result_problem(which, model.stream_list(), partitions, torn);
      if (against_now.empty()) {
        // Allowed (the contract does not say), but a client reading results twice sees them change.
        const std::string what = "read after the flowsheet changed and before a new Perform, the results follow the "
                                 "flowsheet as it is now, not as Perform saw it; the contract leaves this open";
        if (std::none_of(warnings.begin(), warnings.end(), [&](const StepFinding& w) { return w.what == what; })) {
          warnings.push_back({Verdict::warn, step, operation, what});
        }
        continue;
      }
      return fail(operation, against_perform + " (the flowsheet as Perform saw it), and " + against_now +
                                 " (the flowsheet as it is now)");
    }
    return std::nullopt;
  }

  std::optional<StepFinding> judge_partition_graph(Analyses& analyses, Workbench& bench) {
    if (!analyses.performed[0]) return std::nullopt;
    Ref<ICapeNumericPartitioning> view(ICapeNumericPartitioning::_narrow(static_cast<CORBA_Object*>(analyses.made[0].get())));
    const std::string operation = operation_text(Operation{OperationKind::partition_graph});
    Ref<ICapeNumericPartitionGraph> graph;
    try {
      graph = s_.call("CreateAndCompletePartitionGraph", "0, \"gatcheck model\", factory",
                      [&] { return view->CreateAndCompletePartitionGraph(0, "gatcheck model", bench.flowsheets()); });
    } catch (const CapeNO_IMPLEMENT&) {
      return std::nullopt;
    }
    if (!graph) return fail(operation, "returned nil");
    const Streams condensed = read_graph(s_, graph.get());
    destroy_quietly(s_, graph.get());
    const std::vector<std::string> problems = condensed_graph_problems(
        condensed, strongly_connected_components(analyses.performed[0]->snapshot).members.size());
    if (!problems.empty()) return fail(operation, problems.front());
    return std::nullopt;
  }

  Session& s_;
};

// Shrinks by rerunning cut sequences on the component.
class SequenceRunner : public FailureRunner<Operation> {
 public:
  explicit SequenceRunner(Session& session) : remote_(session) {}
  bool still_fails(const std::vector<Operation>& ops) override {
    std::vector<StepFinding> ignored;
    return remote_.run(ops, ignored).has_value();
  }

 private:
  RemoteSequence remote_;
};

// Component runs a shrinking may take.
constexpr std::size_t shrink_runs = 30;

// The applicable operations of `ops` up to and including step `step`.
std::vector<Operation> first_steps(const std::vector<Operation>& ops, std::size_t step) {
  FlowsheetModel model;
  std::vector<Operation> kept;
  for (const Operation& op : ops) {
    if (kept.size() == step) break;
    if (!model.applicable(op)) continue;
    model.apply(op);
    kept.push_back(op);
  }
  return kept;
}

std::vector<std::string> numbered(const std::vector<Operation>& ops) {
  FlowsheetModel model;
  std::vector<std::string> lines;
  for (const Operation& op : ops) {
    if (!model.applicable(op)) continue;
    model.apply(op);
    lines.push_back(std::to_string(lines.size() + 1) + ". " + operation_text(op));
  }
  return lines;
}

}  // namespace

void check_model_sequences(CheckContext& c) {
  Session& s = c.session();
  RemoteSequence remote(s);
  std::vector<StepFinding> warnings;
  int failing = 0;
  bool reported = false;
  for (int i = 0; i < c.options().sequences; ++i) {
    const std::uint64_t seed = c.options().seed + static_cast<std::uint64_t>(i);
    const std::vector<Operation> ops = random_sequence(seed, c.options().steps);
    const std::optional<StepFinding> found = remote.run(ops, warnings);
    if (!found) continue;
    ++failing;
    if (reported) continue;
    reported = true;
    std::vector<Operation> failing_ops = first_steps(ops, found->step);
    const std::size_t before = failing_ops.size();
    SequenceRunner runner(s);
    std::vector<Operation> shortest = failing_ops;
    try {
      shortest = shrink(failing_ops, runner, shrink_runs).items;
    } catch (const BudgetExhausted&) {
    } catch (const ComponentLost&) {
    }
    Finding f{Verdict::fail, found->operation, "operation sequence of seed " + std::to_string(seed),
              "at step " + std::to_string(found->step) + ": " + found->what + "; shrunk from " +
                  std::to_string(before) + " to " + std::to_string(numbered(shortest).size()) + " calls:",
              seed};
    f.rerun = {"--seed", std::to_string(seed), "--sequences", "1"};
    f.steps = numbered(shortest);
    c.add(std::move(f));
  }
  if (failing > 1) c.note(std::to_string(failing) + " of " + std::to_string(c.options().sequences) + " sequences failed");
  for (const StepFinding& w : warnings) c.warn(w.operation, "at step " + std::to_string(w.step) + " of a sequence", w.what);
  c.note(std::to_string(c.options().sequences) + " sequences of " + std::to_string(c.options().steps) +
         " operations, every getter and result read after each, judged by gatcheck's model");
}

}  // namespace gatcheck
