#include "support/fault_rule.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace gatserver {
namespace {

const std::vector<std::string> cape_exceptions = {"CapeBAD_INV_ORDER", "CapeBAD_PARAM",    "CapeIMP_LIMIT",
                                                  "CapeNO_IMPLEMENT",  "CapeNO_CONVERGE", "CapeUNKNOWN"};

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

template <class Integer>
bool parse_integer(const std::string& text, Integer& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

class RuleParser {
 public:
  RuleParser(const std::string& text, const OperationCatalogue& catalogue) : text_(text), catalogue_(catalogue) {}

  FaultRule parse() {
    FaultRule rule;
    rule.text = text_;
    const std::size_t equals = text_.find('=');
    if (equals == std::string::npos) fail("expected OPERATION[@N]=ACTION");
    std::string target = text_.substr(0, equals);
    const std::string action = text_.substr(equals + 1);

    if (const std::size_t at = target.find('@'); at != std::string::npos) {
      if (!parse_integer(target.substr(at + 1), rule.nth) || rule.nth == 0) {
        fail("call number '" + target.substr(at + 1) + "' is not a whole number from 1");
      }
      target.erase(at);
    }
    if (const std::size_t dot = target.find('.'); dot != std::string::npos) {
      rule.interface_name = target.substr(0, dot);
      rule.operation = target.substr(dot + 1);
      if (!catalogue_.has_interface(rule.interface_name)) fail("no interface named " + rule.interface_name);
    } else {
      rule.operation = target;
    }
    if (rule.operation.empty()) fail("no operation named");
    if (catalogue_.declarations(rule.operation).empty()) fail("no operation named " + rule.operation + " in the contract");
    if (!rule.interface_name.empty()) {
      if (auto entry = catalogue_.offered(rule.interface_name, rule.operation)) {
        results_.push_back(*entry);
      } else {
        fail(rule.interface_name + " has no operation " + rule.operation);
      }
    } else {
      results_ = catalogue_.declarations(rule.operation);
    }
    rule.action = parse_action(action, rule.operation);
    return rule;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw std::invalid_argument("--fault " + text_ + ": " + why);
  }

  void require(bool fits, const std::string& action, const std::string& operation, const char* wanted) const {
    if (!fits) {
      fail(action + " needs an operation that returns " + wanted + "; " + operation + " returns " +
           describe(results_.front().result));
    }
  }

  bool all_results(std::initializer_list<ResultKind> kinds) const {
    return std::all_of(results_.begin(), results_.end(), [&](const OperationEntry& e) {
      return std::find(kinds.begin(), kinds.end(), e.result) != kinds.end();
    });
  }

  FaultAction parse_action(const std::string& text, const std::string& operation) {
    FaultAction action;
    const std::string head = text.substr(0, text.find(':'));
    const std::string rest = text.size() > head.size() ? text.substr(head.size() + 1) : "";
    const bool has_rest = text.size() > head.size();
    if (head == "cape") {
      action.kind = FaultKind::cape;
      action.cape = parse_cape(rest);
    } else if (head == "system") {
      action.kind = FaultKind::system;
      action.system = parse_system(rest);
    } else if (head == "nil" && !has_rest) {
      action.kind = FaultKind::nil;
      require(all_results({ResultKind::object}), "nil", operation, "an object reference");
    } else if (head == "wrong-type" && !has_rest) {
      action.kind = FaultKind::wrong_type;
      require(all_results({ResultKind::object}), "wrong-type", operation, "an object reference");
    } else if (head == "tristate3" && !has_rest) {
      action.kind = FaultKind::tristate3;
      require(all_results({ResultKind::tristate, ResultKind::report_line}), "tristate3", operation,
              "a CapeTriState or a CapeReportLine");
    } else if (head == "return" && has_rest) {
      action.kind = FaultKind::return_value;
      action.value = rest;
      check_return_value(rest, operation);
    } else if (head == "sleep" && has_rest) {
      action.kind = FaultKind::sleep;
      std::int64_t ms = 0;
      if (!parse_integer(rest, ms) || ms < 0) fail("sleep needs milliseconds, got '" + rest + "'");
      action.sleep = std::chrono::milliseconds(ms);
    } else if (head == "exit" && !has_rest) {
      action.kind = FaultKind::exit;
    } else if (head == "corrupt" && has_rest) {
      action.kind = FaultKind::corrupt;
      action.corruption = parse_corruption(rest, operation);
    } else if (head == "cape-refusal" && has_rest) {
      action.kind = FaultKind::cape_refusal;
      if (std::find(cape_exceptions.begin(), cape_exceptions.end(), rest) == cape_exceptions.end()) {
        fail("no CAPE exception named " + rest);
      }
      action.cape.exception = rest;
    } else if (head == "system-refusal" && has_rest) {
      action.kind = FaultKind::system_refusal;
      action.system = parse_system(rest);
    } else {
      fail("unknown action '" + text +
           "' (cape:..., system:..., nil, wrong-type, tristate3, return:..., sleep:MS, exit, corrupt:..., "
           "system-refusal:..., cape-refusal:...)");
    }
    return action;
  }

  Corruption parse_corruption(const std::string& what, const std::string& operation) const {
    for (const CorruptionEntry& entry : corruption_operations()) {
      if (what != entry.name) continue;
      const auto& ops = entry.operations;
      if (std::find(ops.begin(), ops.end(), operation) == ops.end()) {
        std::string fits;
        for (const std::string& op : ops) fits += (fits.empty() ? "" : ", ") + op;
        fail("corrupt:" + what + " fits " + fits + ", not " + operation);
      }
      return entry.corruption;
    }
    std::string names;
    for (const CorruptionEntry& entry : corruption_operations()) names += (names.empty() ? "" : ", ") + std::string(entry.name);
    fail("no corruption named '" + what + "' (" + names + ")");
  }

  CapeFault parse_cape(const std::string& text) const {
    // NAME:MINUS:COMPLETED:INTERFACE:METHOD:DESCRIPTION:HELPFILE, DESCRIPTION may hold ':'.
    std::vector<std::string> fields = split(text, ':');
    if (fields.size() < 7) fail("cape needs NAME:MINUS:COMPLETED:INTERFACE:METHOD:DESCRIPTION:HELPFILE");
    CapeFault cape;
    cape.exception = fields[0];
    if (std::find(cape_exceptions.begin(), cape_exceptions.end(), cape.exception) == cape_exceptions.end()) {
      fail("no CAPE exception named " + cape.exception);
    }
    if (!parse_integer(fields[1], cape.minus)) fail("MINUS '" + fields[1] + "' is not a long");
    if (!parse_integer(fields[2], cape.completed) || cape.completed > 3) {
      fail("COMPLETED '" + fields[2] + "' is not 0, 1, 2 or 3");
    }
    cape.interface_name = fields[3];
    cape.method_name = fields[4];
    cape.help_file = fields.back();
    for (std::size_t i = 5; i + 1 < fields.size(); ++i) cape.description += (i > 5 ? ":" : "") + fields[i];
    return cape;
  }

  SystemFault parse_system(std::string text) const {
    for (const char* prefix : {"CORBA::", "CORBA_"}) {
      if (text.rfind(prefix, 0) == 0) text.erase(0, std::char_traits<char>::length(prefix));
    }
    std::vector<std::string> fields = split(text, ':');
    if (fields.size() > 3 || fields[0].empty()) fail("system needs NAME[:MINOR[:COMPLETED]]");
    SystemFault system;
    system.name = fields[0];
    const auto& names = system_exception_names();
    if (std::find(names.begin(), names.end(), system.name) == names.end()) {
      fail("no CORBA system exception named " + fields[0]);
    }
    if (fields.size() > 1 && !parse_integer(fields[1], system.minor)) {
      fail("MINOR '" + fields[1] + "' is not an unsigned long");
    }
    if (fields.size() > 2) {
      const std::string c = upper(fields[2]);
      if (c == "YES" || c == "COMPLETED_YES" || c == "0") system.completed = Completion::yes;
      else if (c == "NO" || c == "COMPLETED_NO" || c == "1") system.completed = Completion::no;
      else if (c == "MAYBE" || c == "COMPLETED_MAYBE" || c == "2") system.completed = Completion::maybe;
      else fail("COMPLETED '" + fields[2] + "' is not YES, NO or MAYBE");
    }
    return system;
  }

  void check_return_value(const std::string& value, const std::string& operation) const {
    for (const OperationEntry& entry : results_) {
      try {
        switch (entry.result) {
          case ResultKind::boolean: returned_boolean(value); break;
          case ResultKind::long_integer: returned_long(value); break;
          case ResultKind::tristate: {
            const std::int32_t v = returned_long(value);
            if (v < 0 || v > 3) throw std::invalid_argument("'" + value + "' is not 0, 1, 2 or 3");
            break;
          }
          case ResultKind::real: returned_real(value); break;
          case ResultKind::text: break;
          case ResultKind::long_sequence: returned_longs(value); break;
          default:
            fail("return: needs an operation that returns a boolean, long, double, string, CapeTriState or "
                 "LongSeq; " + operation + " returns " + describe(entry.result));
        }
      } catch (const std::invalid_argument& e) {
        if (std::string(e.what()).rfind("--fault", 0) == 0) throw;
        fail(std::string("return: ") + e.what() + " for " + operation + ", which returns " + describe(entry.result));
      }
    }
  }

  const std::string& text_;
  const OperationCatalogue& catalogue_;
  std::vector<OperationEntry> results_;
};

}  // namespace

FaultRule parse_fault_rule(const std::string& text, const OperationCatalogue& catalogue) {
  return RuleParser(text, catalogue).parse();
}

const std::vector<CorruptionEntry>& corruption_operations() {
  static const std::vector<CorruptionEntry> entries = {
      {"reverse-partitions", Corruption::reverse_partitions, {"GetUnitsInPartition"}},
      {"move-unit", Corruption::move_unit, {"GetUnitsInPartition"}},
      {"drop-tear", Corruption::drop_tear, {"GetTornStreams"}},
      {"tear-not-torn", Corruption::tear_not_torn, {"GetTornStreams"}},
      {"weight", Corruption::weight, {"GetStreamWeight"}},
      {"lose-stream", Corruption::lose_stream, {"AddStream"}},
      {"survive", Corruption::survive, {"Destroy"}},
      {"sort-partitions", Corruption::sort_partitions, {"GetUnitsInPartition"}},
      {"deep-partitions", Corruption::deep_partitions, {"GetUnitsInPartition"}},
      {"parallel-tear", Corruption::parallel_tear, {"GetTornStreams"}},
      {"sm-skip-self-loops", Corruption::sm_skip_self_loops, {"GetTornStreamsInPartition"}},
      {"sm-shift", Corruption::sm_shift, {"GetTornStreamsInPartition"}},
      {"sequence-by-id", Corruption::sequence_by_id, {"GetUnits"}},
      {"condensed-cyclic", Corruption::condensed_cyclic, {"CreateAndCompletePartitionGraph"}},
      {"stale-perform", Corruption::stale_perform, {"Perform"}},
      {"latest-perform", Corruption::latest_perform,
       {"GetPartitionCount", "GetUnitsInPartition", "GetTornStreams", "GetTornStreamsInPartition", "GetUnits"}},
      {"shared-scratch", Corruption::shared_scratch, {"Perform"}},
      {"stale-units", Corruption::stale_units, {"GetSetOfUnit"}},
      {"uncounted-removal", Corruption::uncounted_removal, {"RemoveStream"}},
      {"keep-properties", Corruption::keep_properties, {"RemoveStream"}},
      {"torn-sticky", Corruption::torn_sticky, {"AddTornProperty"}},
      {"half-done", Corruption::half_done, {"AddStream"}},
      {"ignore-parameter", Corruption::ignore_parameter, {"SetParameter"}},
      {"empty-line", Corruption::empty_line, {"GetLine"}},
      {"leak", Corruption::leak, {"Perform"}},
      {"quadratic", Corruption::quadratic, {"GetSetOfStream"}},
  };
  return entries;
}

const std::vector<std::string>& system_exception_names() {
  static const std::vector<std::string> names = {
      "UNKNOWN",         "BAD_PARAM",        "NO_MEMORY",         "IMP_LIMIT",
      "COMM_FAILURE",    "INV_OBJREF",       "NO_PERMISSION",     "INTERNAL",
      "MARSHAL",         "INITIALIZE",       "NO_IMPLEMENT",      "BAD_TYPECODE",
      "BAD_OPERATION",   "NO_RESOURCES",     "NO_RESPONSE",       "PERSIST_STORE",
      "BAD_INV_ORDER",   "TRANSIENT",        "FREE_MEM",          "INV_IDENT",
      "INV_FLAG",        "INTF_REPOS",       "BAD_CONTEXT",       "OBJ_ADAPTER",
      "DATA_CONVERSION", "OBJECT_NOT_EXIST", "TRANSACTION_REQUIRED", "TRANSACTION_ROLLEDBACK",
      "INVALID_TRANSACTION", "INV_POLICY",   "CODESET_INCOMPATIBLE", "REBIND",
      "TIMEOUT",         "TRANSACTION_UNAVAILABLE", "TRANSACTION_MODE", "BAD_QOS"};
  return names;
}

bool returned_boolean(const std::string& value) {
  if (value == "1" || value == "true") return true;
  if (value == "0" || value == "false") return false;
  throw std::invalid_argument("'" + value + "' is not 0, 1, true or false");
}

std::int32_t returned_long(const std::string& value) {
  std::int32_t v = 0;
  if (!parse_integer(value, v)) throw std::invalid_argument("'" + value + "' is not a long");
  return v;
}

double returned_real(const std::string& value) {
  double v = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
    throw std::invalid_argument("'" + value + "' is not a double");
  }
  return v;
}

std::vector<std::int32_t> returned_longs(const std::string& value) {
  std::vector<std::int32_t> out;
  if (value.empty()) return out;
  for (const std::string& item : split(value, ',')) {
    std::int32_t v = 0;
    if (!parse_integer(item, v)) throw std::invalid_argument("'" + item + "' in '" + value + "' is not a long");
    out.push_back(v);
  }
  return out;
}

}  // namespace gatserver
