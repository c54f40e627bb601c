// Remote objects a check creates, destroyed again when they go out of scope
// (errors of that Destroy are recorded in the journal and otherwise ignored: a
// check that needs Destroy to work checks it itself).
#pragma once

#include <string>

#include "gatcheck/flowsheet_case.h"
#include "gatcheck/session.h"

namespace gatcheck {

// The two factories of the component, made with the names the clients use.
class Workbench {
 public:
  explicit Workbench(Session& session);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  ICapeNumericFlowsheetFactory* flowsheets() const { return flowsheets_.get(); }
  ICapeNumericAnalysisFactory* analyses() const { return analyses_.get(); }

 private:
  Session& session_;
  Ref<ICapeNumericFlowsheetFactory> flowsheets_;
  Ref<ICapeNumericAnalysisFactory> analyses_;
};

// A process graph made by `factory` (kind 0) and loaded with a case: streams,
// weights, types, torn and not-torn properties, in that order.
class RemoteFlowsheet {
 public:
  RemoteFlowsheet(Session& session, ICapeNumericFlowsheetFactory* factory, const FlowsheetCase& flowsheet);
  ~RemoteFlowsheet();
  RemoteFlowsheet(const RemoteFlowsheet&) = delete;
  RemoteFlowsheet& operator=(const RemoteFlowsheet&) = delete;

  ICapeNumericProcessGraph* graph() const { return graph_.get(); }
  // The view analyses take.
  ICapeNumericFlowsheet* flowsheet() const { return graph_.get(); }

 private:
  Session& session_;
  Ref<ICapeNumericProcessGraph> graph_;
};

// Creates an empty process graph; throws CheckFailure when the factory gives nil
// or something that is not a process graph.
Ref<ICapeNumericProcessGraph> create_process_graph(Session& session, ICapeNumericFlowsheetFactory* factory,
                                                   const std::string& name);

// Sends the case's streams and properties to `graph`.
void load_case(Session& session, ICapeNumericProcessGraph* graph, const FlowsheetCase& flowsheet);

// The streams of a graph the component made, as GetSetOfStream and
// GetStreamConnection give them (ids and ends only).
Streams read_graph(Session& session, ICapeNumericProcessGraph* graph);

// Destroy on any object, errors ignored (recorded in the journal). The thread's
// latest call stays what it was, so a failure being cleaned up after still names
// the call that failed.
template <class X>
void destroy_quietly(Session& session, X* object) {
  if (object == nullptr || session.lost()) return;
  const std::string failed = Session::last_call();
  try {
    session.call("Destroy", "", [&] { return object->Destroy(); });
  } catch (const CORBA_Exception&) {
  } catch (const BudgetExhausted&) {
  } catch (const ComponentLost&) {
  }
  Session::set_last_call(failed);
}

// A failure that ends a check at once, with what failed (the runner reports it).
class CheckFailure : public std::runtime_error {
 public:
  CheckFailure(std::string operation, const std::string& what)
      : std::runtime_error(what), operation_(std::move(operation)) {}
  const std::string& operation() const { return operation_; }

 private:
  std::string operation_;
};

}  // namespace gatcheck
