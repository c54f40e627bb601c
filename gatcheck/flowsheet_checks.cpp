// Area "flowsheet": every setter followed by its getter, on the test flowsheet
// and on the generated cases; unit 0 as the outside; removal of streams.
#include "gatcheck/checks.h"

#include <algorithm>
#include <functional>
#include <set>

#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

using CaseVisitor = std::function<void(const FlowsheetCase&, ICapeNumericProcessGraph*)>;

// Loads the test flowsheet and each generated case into a fresh process graph and
// hands it to `visit`. A component that refuses to load a valid case fails the check.
void for_each_loaded_case(CheckContext& c, const CaseVisitor& visit) {
  Session& s = c.session();
  Workbench bench(s);
  std::vector<FlowsheetCase> cases{test_flowsheet()};
  for (int i = 0; i < c.options().cases; ++i) cases.push_back(generated_case(c.options().seed, i));
  for (const FlowsheetCase& flowsheet : cases) {
    try {
      RemoteFlowsheet remote(s, bench.flowsheets(), flowsheet);
      visit(flowsheet, remote.graph());
    } catch (const CORBA_UserException& e) {
      c.fail(Session::last_call(), flowsheet.label(), "refused a valid flowsheet: " + exception_text(e));
    }
  }
}

std::vector<std::int32_t> sorted(std::vector<std::int32_t> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

void check_readback_streams(CheckContext& c) {
  for_each_loaded_case(c, [&](const FlowsheetCase& f, ICapeNumericProcessGraph* graph) {
    Session& s = c.session();
    std::vector<std::int32_t> sent;
    for (const analysis::Stream& stream : f.streams) sent.push_back(stream.id);
    const std::vector<std::int32_t> got = s.call("GetSetOfStream", "", [&] { return graph->GetSetOfStream(); });
    c.expect(sorted(got) == sorted(sent), "GetSetOfStream()", f.label(),
             "answers " + value_text(sorted(got)) + ", but the streams sent are " + value_text(sorted(sent)));
    const std::int32_t count = s.call("GetStreamCount", "", [&] { return graph->GetStreamCount(); });
    c.expect(count == static_cast<std::int32_t>(sent.size()), "GetStreamCount()", f.label(),
             "answers " + std::to_string(count) + ", but " + std::to_string(sent.size()) + " streams were sent");
    const std::int32_t most = s.call("GetMaximumStreamCount", "", [&] { return graph->GetMaximumStreamCount(); });
    if (most < count) {
      c.warn("GetMaximumStreamCount()", f.label(),
             "answers " + std::to_string(most) + ", fewer than the " + std::to_string(count) + " streams it holds");
    }
  });
}

void check_readback_connections(CheckContext& c) {
  for_each_loaded_case(c, [&](const FlowsheetCase& f, ICapeNumericProcessGraph* graph) {
    for (const analysis::Stream& stream : f.streams) {
      CORBA_Long from = -1;
      CORBA_Long to = -1;
      c.session().call("GetStreamConnection", arguments_text(stream.id),
                       [&] { graph->GetStreamConnection(stream.id, from, to); });
      c.expect(from == stream.from && to == stream.to, "GetStreamConnection(" + std::to_string(stream.id) + ")", f.label(),
               "answers " + std::to_string(from) + " -> " + std::to_string(to) + ", but the stream was added as " +
                   std::to_string(stream.from) + " -> " + std::to_string(stream.to));
    }
  });
}

void check_readback_weights(CheckContext& c) {
  for_each_loaded_case(c, [&](const FlowsheetCase& f, ICapeNumericProcessGraph* graph) {
    for (const analysis::Stream& stream : f.streams) {
      const double weight = c.session().call("GetStreamWeight", arguments_text(stream.id),
                                             [&] { return graph->GetStreamWeight(stream.id); });
      c.expect(weight == stream.weight, "GetStreamWeight(" + std::to_string(stream.id) + ")", f.label(),
               "answers " + value_text(weight) + ", but " + value_text(stream.weight) + " was set");
    }
  });
}

void check_readback_types(CheckContext& c) {
  for_each_loaded_case(c, [&](const FlowsheetCase& f, ICapeNumericProcessGraph* graph) {
    for (const analysis::Stream& stream : f.streams) {
      if (!stream.type_set) continue;  // an unset type is the component's to report
      const std::uint32_t type = c.session().call("GetStreamType", arguments_text(stream.id),
                                                  [&] { return graph->GetStreamType(stream.id); });
      const auto sent = static_cast<std::uint32_t>(stream.type);
      c.expect(type == sent, "GetStreamType(" + std::to_string(stream.id) + ")", f.label(),
               "answers " + std::to_string(type) + ", but " + std::to_string(sent) + " was set");
    }
  });
}

void check_readback_properties(CheckContext& c) {
  for_each_loaded_case(c, [&](const FlowsheetCase& f, ICapeNumericProcessGraph* graph) {
    Session& s = c.session();
    for (const analysis::Stream& stream : f.streams) {
      const bool torn = s.call("GetTornProperty", arguments_text(stream.id), [&] { return graph->GetTornProperty(stream.id); });
      const bool not_torn =
          s.call("GetNotTornProperty", arguments_text(stream.id), [&] { return graph->GetNotTornProperty(stream.id); });
      c.expect(torn == stream.torn, "GetTornProperty(" + std::to_string(stream.id) + ")", f.label(),
               "answers " + value_text(torn) + ", but " + value_text(stream.torn) +
                   (stream.torn ? " was set" : " is what a stream without the property has"));
      c.expect(not_torn == stream.not_torn, "GetNotTornProperty(" + std::to_string(stream.id) + ")", f.label(),
               "answers " + value_text(not_torn) + ", but " + value_text(stream.not_torn) +
                   (stream.not_torn ? " was set" : " is what a stream without the property has"));
    }
    // Setting a property back to false must read back false too.
    for (const analysis::Stream& stream : f.streams) {
      if (!stream.torn) continue;
      s.call("AddTornProperty", arguments_text(stream.id, false), [&] { graph->AddTornProperty(stream.id, 0); });
      const bool torn = s.call("GetTornProperty", arguments_text(stream.id), [&] { return graph->GetTornProperty(stream.id); });
      c.expect(!torn, "GetTornProperty(" + std::to_string(stream.id) + ")", f.label(),
               "answers true after AddTornProperty(" + std::to_string(stream.id) + ", false)");
    }
  });
}

void check_readback_units(CheckContext& c) {
  bool outside_listed = false;
  for_each_loaded_case(c, [&](const FlowsheetCase& f, ICapeNumericProcessGraph* graph) {
    Session& s = c.session();
    std::set<std::int32_t> named;
    for (const analysis::Stream& stream : f.streams) named.insert({stream.from, stream.to});
    named.erase(analysis::outside_unit);
    std::vector<std::int32_t> got = sorted(s.call("GetSetOfUnit", "", [&] { return graph->GetSetOfUnit(); }));
    // Unit 0 stands for the outside; listing it is allowed but surprises a client.
    if (std::binary_search(got.begin(), got.end(), analysis::outside_unit) &&
        std::any_of(f.streams.begin(), f.streams.end(), [](const analysis::Stream& st) { return st.touches_outside(); })) {
      outside_listed = true;
      got.erase(std::find(got.begin(), got.end(), analysis::outside_unit));
    }
    const std::vector<std::int32_t> expected(named.begin(), named.end());
    c.expect(got == expected, "GetSetOfUnit()", f.label(),
             "answers " + value_text(got) + ", but the streams name the units " + value_text(expected));
    const std::int32_t count = s.call("GetUnitCount", "", [&] { return graph->GetUnitCount(); });
    const std::int32_t most = s.call("GetMaximumUnitCount", "", [&] { return graph->GetMaximumUnitCount(); });
    if (most < count) {
      c.warn("GetMaximumUnitCount()", f.label(),
             "answers " + std::to_string(most) + ", fewer than the " + std::to_string(count) + " units it holds");
    }
    c.expect(count == static_cast<std::int32_t>(expected.size()) || (outside_listed && count == static_cast<std::int32_t>(expected.size()) + 1),
             "GetUnitCount()", f.label(),
             "answers " + std::to_string(count) + ", but the streams name " + std::to_string(expected.size()) +
                 " units besides unit 0");
  });
  if (outside_listed) {
    c.warn("GetSetOfUnit()", "flowsheets with streams to or from unit 0",
           "lists unit 0; the clients use it as the outside of the flowsheet, not as a unit");
  }
}

void check_remove_stream(CheckContext& c) {
  for_each_loaded_case(c, [&](const FlowsheetCase& f, ICapeNumericProcessGraph* graph) {
    if (f.streams.empty()) return;
    Session& s = c.session();
    const analysis::Stream& victim = f.streams[f.streams.size() / 2];
    s.call("RemoveStream", arguments_text(victim.id), [&] { graph->RemoveStream(victim.id); });
    const std::vector<std::int32_t> got = s.call("GetSetOfStream", "", [&] { return graph->GetSetOfStream(); });
    c.expect(std::find(got.begin(), got.end(), victim.id) == got.end(), "GetSetOfStream()", f.label(),
             "still lists stream " + std::to_string(victim.id) + " after RemoveStream(" + std::to_string(victim.id) + ")");
    c.expect(got.size() + 1 == f.streams.size(), "GetSetOfStream()", f.label(),
             "lists " + std::to_string(got.size()) + " streams after removing one of " + std::to_string(f.streams.size()));
    // The id is free again: adding it anew must work and read back.
    s.call("AddStream", arguments_text(victim.id, victim.from, victim.to),
           [&] { graph->AddStream(victim.id, victim.from, victim.to); });
    CORBA_Long from = -1;
    CORBA_Long to = -1;
    s.call("GetStreamConnection", arguments_text(victim.id), [&] { graph->GetStreamConnection(victim.id, from, to); });
    c.expect(from == victim.from && to == victim.to, "GetStreamConnection(" + std::to_string(victim.id) + ")", f.label(),
             "answers " + std::to_string(from) + " -> " + std::to_string(to) + " after the stream was removed and added again");
  });
}

}  // namespace gatcheck
