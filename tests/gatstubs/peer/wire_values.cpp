#include "wire_values.h"

#include <cstdio>
#include <stdexcept>

#include "gat.hh"

namespace peer {
namespace {
CORBA::StructMember member(const char* name, CORBA::TypeCode_ptr type) {
  CORBA::StructMember m;
  m.name = CORBA::string_dup(name);
  m.type = CORBA::TypeCode::_duplicate(type);
  return m;
}

CORBA::StructMemberSeq members(std::initializer_list<CORBA::StructMember> list) {
  CORBA::StructMemberSeq seq;
  seq.length(static_cast<CORBA::ULong>(list.size()));
  CORBA::ULong i = 0;
  for (const CORBA::StructMember& m : list) seq[i++] = m;
  return seq;
}

CORBA::TypeCode_var unaliased(CORBA::TypeCode_ptr type) {
  CORBA::TypeCode_var t = CORBA::TypeCode::_duplicate(type);
  while (t->kind() == CORBA::tk_alias) t = t->content_type();
  return t;
}

std::string unquoted(const std::string& token) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') {
    throw std::invalid_argument("expected a \"quoted\" string, got " + token);
  }
  return token.substr(1, token.size() - 2);
}
}  // namespace

std::vector<std::string> split_tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = line[i] == '"' ? line.find('"', i + 1) : line.find(' ', i);
    if (line[i] == '"') {
      if (end == std::string::npos) throw std::invalid_argument("unterminated string in: " + line);
      ++end;
    }
    if (end == std::string::npos) end = line.size();
    tokens.push_back(line.substr(i, end - i));
    i = end;
  }
  return tokens;
}

const std::string& TokenReader::next() {
  if (empty()) throw std::invalid_argument("a value is missing");
  return tokens_[position_++];
}

WireValues::WireValues(CORBA::ORB_ptr orb, ObjectNamed object_named, NameOf name_of)
    : orb_(CORBA::ORB::_duplicate(orb)), object_named_(std::move(object_named)), name_of_(std::move(name_of)) {
  CORBA::Object_var factory = orb_->resolve_initial_references("DynAnyFactory");
  factory_ = DynamicAny::DynAnyFactory::_narrow(factory);
  report_line_ = orb_->create_struct_tc(
      "IDL:CapeReportLine:1.0", "CapeReportLine",
      members({member("number", CORBA::_tc_long), member("state", CORBA::_tc_ulong),
               member("text", CORBA::_tc_string)}));
}

CORBA::TypeCode_ptr WireValues::type_code(Wire wire) const {
  switch (wire) {
    case Wire::Void: return nullptr;
    case Wire::Long: return CORBA::_tc_long;
    case Wire::TriState: return CORBA::_tc_ulong;
    case Wire::Double: return CORBA::_tc_double;
    case Wire::Boolean: return CORBA::_tc_boolean;
    case Wire::String: return CORBA::_tc_string;
    case Wire::Reference: return CORBA::_tc_Object;
    case Wire::LongSeq: return _tc_LongSeq;
    case Wire::ReportLine: return report_line_.in();
    case Wire::ParameterInfoSeq: return _tc_CapeParameterInfoSeq;
  }
  throw std::logic_error("unknown wire type");
}

CORBA::TypeCode_ptr WireValues::exception_type_code(const std::string& name) {
  for (auto& [known, type] : exceptions_) {
    if (known == name) return type.in();
  }
  const std::string id = "IDL:" + name + ":1.0";
  CORBA::TypeCode_var type = orb_->create_exception_tc(
      id.c_str(), name.c_str(),
      members({member("minus", CORBA::_tc_long), member("completed", CORBA::_tc_ulong),
               member("interfaceName", CORBA::_tc_string), member("methodName", CORBA::_tc_string),
               member("description", CORBA::_tc_string), member("helpFile", CORBA::_tc_string)}));
  exceptions_.emplace_back(name, type);
  return exceptions_.back().second.in();
}

CORBA::Any WireValues::build(CORBA::TypeCode_ptr type, TokenReader& tokens) const {
  DynamicAny::DynAny_var value = factory_->create_dyn_any_from_type_code(type);
  try {
    fill(value, tokens);
  } catch (...) {
    value->destroy();
    throw;
  }
  CORBA::Any_var any = value->to_any();
  value->destroy();
  return any.in();
}

void WireValues::fill(DynamicAny::DynAny_ptr target, TokenReader& tokens) const {
  CORBA::TypeCode_var declared = target->type();
  CORBA::TypeCode_var type = unaliased(declared);
  switch (type->kind()) {
    case CORBA::tk_long: target->insert_long(std::stol(tokens.next())); return;
    case CORBA::tk_ulong: target->insert_ulong(static_cast<CORBA::ULong>(std::stoul(tokens.next()))); return;
    case CORBA::tk_double: target->insert_double(std::stod(tokens.next())); return;
    case CORBA::tk_boolean: target->insert_boolean(std::stoi(tokens.next()) != 0); return;
    case CORBA::tk_string: target->insert_string(unquoted(tokens.next()).c_str()); return;
    case CORBA::tk_objref: {
      const std::string& token = tokens.next();
      if (token == "nil") {
        target->insert_reference(CORBA::Object::_nil());
      } else if (token.size() > 1 && token[0] == '@') {
        target->insert_reference(object_named_(token.substr(1)));
      } else {
        throw std::invalid_argument("expected @object or nil, got " + token);
      }
      return;
    }
    case CORBA::tk_sequence: {
      DynamicAny::DynSequence_var sequence = DynamicAny::DynSequence::_narrow(target);
      const CORBA::ULong count = static_cast<CORBA::ULong>(std::stoul(tokens.next()));
      sequence->set_length(count);
      for (CORBA::ULong i = 0; i < count; ++i) {
        sequence->seek(static_cast<CORBA::Long>(i));
        DynamicAny::DynAny_var element = sequence->current_component();
        fill(element, tokens);
      }
      return;
    }
    case CORBA::tk_struct:
    case CORBA::tk_except:
      for (CORBA::ULong i = 0; i < type->member_count(); ++i) {
        target->seek(static_cast<CORBA::Long>(i));
        DynamicAny::DynAny_var field = target->current_component();
        fill(field, tokens);
      }
      return;
    default:
      throw std::logic_error("the peer does not build this kind of value");
  }
}

std::string WireValues::describe(const CORBA::Any& value) const {
  CORBA::TypeCode_var type = value.type();
  switch (type->kind()) {
    case CORBA::tk_long: {
      CORBA::Long v = 0;
      value >>= v;
      return std::to_string(v);
    }
    case CORBA::tk_ulong: {
      CORBA::ULong v = 0;
      value >>= v;
      return std::to_string(v);
    }
    case CORBA::tk_double: {
      CORBA::Double v = 0;
      value >>= v;
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", v);
      return text;
    }
    case CORBA::tk_boolean: {
      CORBA::Boolean v = 0;
      value >>= CORBA::Any::to_boolean(v);
      return v ? "1" : "0";
    }
    case CORBA::tk_string: {
      const char* v = nullptr;
      value >>= v;
      return std::string("\"") + v + "\"";
    }
    case CORBA::tk_objref: {
      CORBA::Object_ptr v = CORBA::Object::_nil();
      value >>= CORBA::Any::to_object(v);
      const std::string name = CORBA::is_nil(v) ? "nil" : "@" + name_of_(v);
      CORBA::release(v);
      return name;
    }
    default:
      return "?";
  }
}
}  // namespace peer
