// Fault rules of `--fault`: OPERATION[@N]=ACTION.
//
// OPERATION is an operation name, or Interface.Operation to match only servants
// whose interface is Interface or derives from it. @N (1-based) fires on the Nth
// matching call only; without it the fault fires on every matching call. ACTION:
//   cape:NAME:MINUS:COMPLETED:INTERFACE:METHOD:DESCRIPTION:HELPFILE
//       raise that CAPE exception; DESCRIPTION may hold colons, HELPFILE may not;
//       COMPLETED 0..2, or 3 to send the out-of-range CapeTriState
//   system:NAME[:MINOR[:COMPLETED]]   a CORBA system exception; COMPLETED is
//       YES, NO (the default) or MAYBE
//   nil | wrong-type                  for operations returning an object reference
//   tristate3                         for CapeTriState results and GetLine's state
//   return:VALUE                      for boolean (0, 1, true, false), long, double,
//       string and LongSeq (comma list, empty for none) results
//   sleep:MS                          answer normally after MS milliseconds
//   exit                              end the process at once, before replying
//   corrupt:WHAT                      a wrong answer, for checkers to catch; WHAT
//       fits certain operations only (see corruption_operations):
//       reverse-partitions, move-unit   GetUnitsInPartition
//       drop-tear, tear-not-torn        GetTornStreams
//       weight                          GetStreamWeight (answers the weight + 1)
//       lose-stream                     AddStream (accepted, never stored)
//       survive                         Destroy (answers true, the object lives on)
//   system-refusal:NAME               where the operation would refuse with a CAPE
//       exception, raise CORBA system exception NAME instead
//   cape-refusal:NAME                 where the operation would refuse with a CAPE
//       exception, raise CAPE exception NAME instead (minus -1)
// Every rule is checked against the contract's operations when it is parsed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/operation_catalogue.h"

namespace gatserver {

enum class FaultKind { cape, system, nil, wrong_type, tristate3, return_value, sleep, exit, corrupt, system_refusal, cape_refusal };

// The wrong answers of corrupt:WHAT.
enum class Corruption {
  reverse_partitions,
  move_unit,
  drop_tear,
  tear_not_torn,
  weight,
  lose_stream,
  survive,
  // Mistakes a component developer makes, for gatcheck's catch table:
  sort_partitions,     // partitions ordered by their lowest unit, not by precedence
  deep_partitions,     // beyond 64 partitions, the rest come in reverse (a fixed-size stack)
  parallel_tear,       // parallel streams collapsed into one edge: only one of them torn
  sm_skip_self_loops,  // SM analysis leaves self-loops out of the torn streams
  sm_shift,            // SM partition k answers the torn streams of partition k + 1
  sequence_by_id,      // calculation order by ascending unit id
  condensed_cyclic,    // the condensed partition graph is the flowsheet itself
  stale_perform,       // Perform again on the same flowsheet keeps the old results
  latest_perform,      // results of the component's latest Perform of that kind, not the analysis's own
  shared_scratch,      // Perform's results pass through one slot shared by every analysis of a kind (a race)
  stale_units,         // GetSetOfUnit computed once and kept
  uncounted_removal,   // RemoveStream does not lower GetStreamCount
  keep_properties,     // a removed stream's properties come back when its id is added again
  torn_sticky,         // AddTornProperty(id, false) ignored
  half_done,           // a duplicate AddStream replaces the stream, then is refused
  ignore_parameter,    // SetParameter checked and accepted, never stored
  empty_line,          // report lines without text
  leak,                // every Perform keeps 256 KB it never frees
  quadratic,           // GetSetOfStream checks each id against all others
};

struct CapeFault {
  std::string exception;  // one of the six CAPE exception names
  std::int32_t minus = 0;
  std::uint32_t completed = 0;
  std::string interface_name;
  std::string method_name;
  std::string description;
  std::string help_file;
};

enum class Completion { yes = 0, no = 1, maybe = 2 };

struct SystemFault {
  std::string name;  // without a CORBA:: prefix, e.g. TRANSIENT
  std::uint32_t minor = 0;
  Completion completed = Completion::no;
};

struct FaultAction {
  FaultKind kind = FaultKind::exit;
  CapeFault cape;
  SystemFault system;
  std::string value;  // return:VALUE, as written
  std::chrono::milliseconds sleep{0};
  Corruption corruption = Corruption::survive;
};

struct FaultRule {
  std::string text;            // the rule as given
  std::string interface_name;  // empty: any servant
  std::string operation;
  std::uint64_t nth = 0;       // 0: every call
  FaultAction action;
};

// Throws std::invalid_argument with a message that quotes the rule and says what is wrong.
FaultRule parse_fault_rule(const std::string& text, const OperationCatalogue& catalogue = OperationCatalogue::contract());

// The corrupt:WHAT names, each with its corruption and the operations it fits.
struct CorruptionEntry {
  const char* name;
  Corruption corruption;
  std::vector<std::string> operations;
};
const std::vector<CorruptionEntry>& corruption_operations();

// The CORBA system exception names a rule may use.
const std::vector<std::string>& system_exception_names();

// Values of return:VALUE by result kind; each throws std::invalid_argument when
// the text does not fit.
bool returned_boolean(const std::string& value);
std::int32_t returned_long(const std::string& value);
double returned_real(const std::string& value);
std::vector<std::int32_t> returned_longs(const std::string& value);

}  // namespace gatserver
