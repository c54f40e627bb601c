// gatcheck's model of one process graph under a sequence of operations: what the
// contract fixes about every getter afterwards (each Get reads back what the
// matching Add set, RemoveStream takes the stream away, the units are the ends of
// the streams), and the seeded random sequences the model check sends.
//
// A sequence the shrinker has cut may name streams that no longer exist; such
// operations are not applicable and are skipped, on the component as in the
// model, so every cut sequence is still a valid one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gatcheck/oracle/stream.h"

namespace gatcheck {

enum class OperationKind {
  add_stream,
  remove_stream,
  set_weight,
  set_type,
  set_torn,
  set_not_torn,
  perform,          // Perform on analysis `analysis` (0 partitioning, 1 tearing)
  new_analysis,     // destroy analysis `analysis` and create a fresh one
  partition_graph,  // the condensed partition graph of the partitioning analysis
  add_duplicate,    // AddStream with an id the flowsheet holds: a refusal, nothing changed
};

struct Operation {
  OperationKind kind = OperationKind::perform;
  std::int32_t stream = 0;
  std::int32_t from = 0;
  std::int32_t to = 0;
  double weight = 0;
  std::uint32_t type = 0;
  bool flag = false;
  int analysis = 0;
};

// The call as a developer would write it: "AddStream(5, 2, 3)", "Perform(tearing)".
std::string operation_text(const Operation& op);

class FlowsheetModel {
 public:
  bool applicable(const Operation& op) const;
  // Applies a flowsheet operation (the analysis ones change nothing here).
  void apply(const Operation& op);

  const std::map<std::int32_t, Stream>& streams() const { return streams_; }
  Streams stream_list() const;
  std::vector<std::int32_t> stream_ids() const;  // ascending
  std::vector<std::int32_t> units() const;       // ascending, unit 0 left out
  // Changes applied so far; a result read with a different count than at its
  // Perform was read after the flowsheet changed.
  std::uint64_t version() const { return version_; }
  // Whether AddStreamWeight set the stream's weight (an unset weight is the component's).
  bool weighted(std::int32_t id) const { return weighted_.count(id) != 0; }

 private:
  std::map<std::int32_t, Stream> streams_;
  std::set<std::int32_t> weighted_;
  std::uint64_t version_ = 0;
};

// `steps` operations from `seed`, each applicable to the model as it goes. The
// sequence starts with a ring, so there are cycles to tear, and never gives a
// stream both properties or closes a cycle of not-torn streams (which a
// component may refuse); ids go beyond 16 bits now and then.
std::vector<Operation> random_sequence(std::uint64_t seed, int steps);

}  // namespace gatcheck
