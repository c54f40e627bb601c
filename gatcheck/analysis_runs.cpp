#include "gatcheck/analysis_runs.h"

#include <functional>
#include <optional>

#include "gatcheck/oracle/cycles.h"
#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

struct KindFacts {
  const char* name;
  const char* implementation;  // the factory's ...Implementation operation
  int kind_value;              // what the clients send, or 0 where the contract is silent
};

KindFacts facts(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::partitioning: return {"partitioning", "PartitioningImplementation", 1};
    case AnalysisKind::tearing: return {"tearing", "TearingImplementation", 2};
    case AnalysisKind::sequencing: return {"sequencing", "SequencingImplementation", 0};
    case AnalysisKind::sm_analysis: return {"SM", "SMAnalysisImplementation", 0};
  }
  return {"?", "?", 0};
}

bool implemented(Session& session, ICapeNumericAnalysisFactory* factory, AnalysisKind kind) {
  const char* operation = facts(kind).implementation;
  return session.call(operation, "", [&] {
    switch (kind) {
      case AnalysisKind::partitioning: return factory->PartitioningImplementation();
      case AnalysisKind::tearing: return factory->TearingImplementation();
      case AnalysisKind::sequencing: return factory->SequencingImplementation();
      case AnalysisKind::sm_analysis: return factory->SMAnalysisImplementation();
    }
    return CORBA_Boolean(0);
  });
}

bool is_kind(ICapeNumericAnalysis* analysis, AnalysisKind kind) {
  // Narrowing a reference the component typed as its most derived interface is
  // local; otherwise the ORB asks the component.
  CORBA_Object* object = analysis;
  switch (kind) {
    case AnalysisKind::partitioning: return Ref<ICapeNumericPartitioning>(ICapeNumericPartitioning::_narrow(object)) != nullptr;
    case AnalysisKind::tearing: return Ref<ICapeNumericTearing>(ICapeNumericTearing::_narrow(object)) != nullptr;
    case AnalysisKind::sequencing: return Ref<ICapeNumericSequencing>(ICapeNumericSequencing::_narrow(object)) != nullptr;
    case AnalysisKind::sm_analysis: return Ref<ICapeNumericSMAnalysis>(ICapeNumericSMAnalysis::_narrow(object)) != nullptr;
  }
  return false;
}

Ref<ICapeNumericAnalysis> create(Session& session, ICapeNumericAnalysisFactory* factory, int kind_value,
                                 const std::string& name) {
  return session.call("CreateNumericAnalysis", arguments_text(static_cast<std::uint32_t>(kind_value), name), [&] {
    return factory->CreateNumericAnalysis(static_cast<CapeTriState>(kind_value), name.c_str());
  });
}

bool cape_limit(const CORBA_Exception& e) {
  return dynamic_cast<const CapeIMP_LIMIT*>(&e) != nullptr || dynamic_cast<const CapeNO_IMPLEMENT*>(&e) != nullptr;
}

Partitions read_partitions(Session& session, CORBA_Long count,
                           const std::function<LongSeq*(CORBA_Long)>& units_in_partition) {
  Partitions partitions;
  for (CORBA_Long p = 1; p <= count; ++p) {
    partitions.push_back(session.call("GetUnitsInPartition", arguments_text(p), [&] { return units_in_partition(p); }));
  }
  return partitions;
}

std::unique_ptr<AnalysisRuns> run_kind(Session& session, AnalysisKind kind) {
  auto runs = std::make_unique<AnalysisRuns>();
  Workbench bench(session);
  const KindFacts f = facts(kind);
  if (!implemented(session, bench.analyses(), kind)) {
    runs->available = false;
    runs->unavailable = {Verdict::skip, std::string(f.implementation) + "()", "",
                         std::string("answers false: the component does not implement ") + f.name + " analysis"};
    return runs;
  }
  std::string why;
  Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(session, bench.analyses(), kind, runs->made_by, why);
  if (!analysis) {
    runs->available = false;
    runs->unavailable = {Verdict::fail, std::string(f.implementation) + "()", "",
                         std::string("answers true, but ") + why};
    return runs;
  }
  for (int i = 0; i < session.options().cases; ++i) {
    runs->cases.push_back(run_case(session, bench.flowsheets(), analysis.get(), kind, generated_case(session.options().seed, i)));
  }
  for (const FlowsheetCase& large : large_cases(session.options().seed, session.options().large_units)) {
    runs->cases.push_back(run_case(session, bench.flowsheets(), analysis.get(), kind, large));
  }
  destroy_quietly(session, analysis.get());
  return runs;
}

}  // namespace

CaseRun run_case(Session& session, ICapeNumericFlowsheetFactory* flowsheets, ICapeNumericAnalysis* analysis,
                 AnalysisKind kind, const FlowsheetCase& flowsheet) {
  CaseRun run;
  run.flowsheet = flowsheet;
  try {
    RemoteFlowsheet remote(session, flowsheets, run.flowsheet);
    perform_and_read(session, analysis, kind, remote.flowsheet(), run);
  } catch (const CORBA_UserException& e) {
    run.refused = exception_text(e);
    run.beyond_limit = cape_limit(e);
  } catch (const CORBA_SystemException& e) {
    run.failed = Session::last_call() + " raised " + exception_text(e);
  }
  return run;
}

const char* analysis_kind_name(AnalysisKind kind) { return facts(kind).name; }

Ref<ICapeNumericAnalysis> create_analysis_of_kind(Session& session, ICapeNumericAnalysisFactory* factory,
                                                  AnalysisKind kind, std::string& made_by, std::string& why) {
  const KindFacts f = facts(kind);
  const std::string name = std::string("gatcheck ") + f.name + " analysis";
  made_by = "CreateNumericAnalysis(" + std::to_string(f.kind_value) + ", " + value_text(name) + ")";
  Ref<ICapeNumericAnalysis> analysis = create(session, factory, f.kind_value, name);
  if (analysis && is_kind(analysis.get(), kind)) return analysis;
  if (kind == AnalysisKind::partitioning || kind == AnalysisKind::tearing) {
    why = made_by + (analysis ? " made an analysis that is not a " + std::string(f.name) + " analysis" : " returned nil");
    destroy_quietly(session, analysis.get());
    return nullptr;
  }
  destroy_quietly(session, analysis.get());
  // Kind 0 made something else: try what the factory's parameters select.
  const std::vector<ParameterInfo> parameters =
      session.call("GetParameterList", "", [&] { return factory->GetParameterList(); });
  for (const ParameterInfo& p : parameters) {
    const double least = p.values[2];
    const double greatest = p.values[3];
    if (!(greatest - least <= 8 && greatest >= least)) continue;
    for (auto value = static_cast<CORBA_Long>(least); value <= static_cast<CORBA_Long>(greatest); ++value) {
      if (value == static_cast<CORBA_Long>(p.values[0])) continue;
      try {
        session.call("SetParameter", arguments_text(p.name, value, 0, 0),
                     [&] { factory->SetParameter(p.name.c_str(), value, 0, 0); });
      } catch (const CORBA_UserException&) {
        continue;
      }
      analysis = create(session, factory, 0, name);
      if (analysis && is_kind(analysis.get(), kind)) {
        made_by = "CreateNumericAnalysis(0, ...) after SetParameter(" + value_text(p.name) + ", " +
                  std::to_string(value) + ", 0, 0) on the analysis factory";
        return analysis;
      }
      destroy_quietly(session, analysis.get());
    }
  }
  why = "no analysisKind (0, also under each setting of the factory's parameters) makes a " + std::string(f.name) +
        " analysis";
  return nullptr;
}

void perform_and_read(Session& session, ICapeNumericAnalysis* analysis, AnalysisKind kind,
                      ICapeNumericFlowsheet* flowsheet, CaseRun& run) {
  const long timeout = session.analysis_timeout_ms(run.flowsheet.streams.size());
  session.call("Perform", "a process graph of " + run.flowsheet.label(), [&] { return analysis->Perform(flowsheet); },
               timeout);
  read_results(session, analysis, kind, run);
}

void read_results(Session& session, ICapeNumericAnalysis* analysis, AnalysisKind kind, CaseRun& run) {
  CORBA_Object* object = analysis;
  switch (kind) {
    case AnalysisKind::partitioning: {
      Ref<ICapeNumericPartitioning> view(ICapeNumericPartitioning::_narrow(object));
      const CORBA_Long count = session.call("GetPartitionCount", "", [&] { return view->GetPartitionCount(); });
      run.partitions = read_partitions(session, count, [&](CORBA_Long p) { return view->GetUnitsInPartition(p); });
      break;
    }
    case AnalysisKind::tearing: {
      Ref<ICapeNumericTearing> view(ICapeNumericTearing::_narrow(object));
      run.torn = session.call("GetTornStreams", "", [&] { return view->GetTornStreams(); });
      break;
    }
    case AnalysisKind::sequencing: {
      Ref<ICapeNumericSequencing> view(ICapeNumericSequencing::_narrow(object));
      run.sequence = session.call("GetUnits", "", [&] { return view->GetUnits(); });
      break;
    }
    case AnalysisKind::sm_analysis: {
      Ref<ICapeNumericSMAnalysis> view(ICapeNumericSMAnalysis::_narrow(object));
      const CORBA_Long count = session.call("GetPartitionCount", "", [&] { return view->GetPartitionCount(); });
      run.partitions = read_partitions(session, count, [&](CORBA_Long p) { return view->GetUnitsInPartition(p); });
      for (CORBA_Long p = 1; p <= count; ++p) {
        const std::vector<std::int32_t> torn = session.call("GetTornStreamsInPartition", arguments_text(p),
                                                            [&] { return view->GetTornStreamsInPartition(p); });
        run.torn.insert(run.torn.end(), torn.begin(), torn.end());
        run.torn_in.push_back(torn);
      }
      break;
    }
  }
}

const AnalysisRuns& AnalysisCache::runs(Session& session, AnalysisKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& slot = runs_[kind];
  if (!slot) slot = run_kind(session, kind);
  return *slot;
}

std::string run_problem(AnalysisKind kind, const CaseRun& run) {
  const Streams& streams = run.flowsheet.streams;
  if (kind == AnalysisKind::partitioning || kind == AnalysisKind::sm_analysis) {
    const PartitionProblems p = partition_problems(streams, run.partitions);
    if (!p.components.empty()) return p.components.front();
    if (!p.order.empty()) return p.order.front();
  }
  if (kind == AnalysisKind::tearing || kind == AnalysisKind::sm_analysis) {
    if (const auto cycle = cycle_left(streams, {run.torn.begin(), run.torn.end()})) {
      return "torn " + value_text(run.torn) + " leaves the cycle " + cycle_text(streams, *cycle);
    }
    const TearProblems t = tear_problems(streams, run.torn);
    if (!t.ids.empty()) return t.ids.front();
    if (!t.properties.empty()) return t.properties.front();
  }
  if (kind == AnalysisKind::sm_analysis) {
    const std::vector<std::string> p = partition_tear_problems(streams, run.partitions, run.torn_in);
    if (!p.empty()) return p.front();
  }
  if (kind == AnalysisKind::sequencing) {
    const std::vector<std::string> p = sequence_problems(streams, run.sequence);
    if (!p.empty()) return p.front() + "; order " + value_text(run.sequence);
  }
  return "";
}

bool require_runs(CheckContext& c, const AnalysisRuns& runs) {
  if (runs.available) return true;
  c.add(runs.unavailable);
  return false;
}

}  // namespace gatcheck
