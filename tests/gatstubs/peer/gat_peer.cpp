// gat_peer: an omniORB GAT component for the proxy tests. Its objects (one per
// interface, plus references that advertise a base type id) record every request
// they receive, decoded by the contract's signatures, and answer from a script that
// the test sets through standard input.
//
// At start it writes "object <name> <IOR>" per object, then "ready". Commands, one a
// line, each answered by its output lines and then "ok" or "error <what>":
//   answer <object> <operation> return <values...>       result, then out values
//   answer <object> <operation> raise <Exception> <minus> <completed> "s" "s" "s" "s"
//   answer <object> <operation> system <NAME>             a system exception
//     Answers queue up per object and operation; the last one stays for later calls.
//   log      "request <object> <operation> <arguments...>" per request, oldest first
//   reset    forgets answers and requests
// A call without an answer gets CORBA::NO_IMPLEMENT (unless it returns nothing).
#include <omniORB4/CORBA.h>

#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "signatures.h"
#include "wire_values.h"

namespace {
struct Answer {
  enum class Kind { Return, Raise, System } kind = Kind::Return;
  std::vector<CORBA::Any> values;  // the result (when not void), then the out values
  CORBA::Any exception;
  std::string system_name;
};

[[noreturn]] void throw_system(const std::string& name) {
  if (name == "TRANSIENT") throw CORBA::TRANSIENT(0, CORBA::COMPLETED_NO);
  if (name == "NO_IMPLEMENT") throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);
  if (name == "BAD_PARAM") throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  if (name == "OBJECT_NOT_EXIST") throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
  if (name == "COMM_FAILURE") throw CORBA::COMM_FAILURE(0, CORBA::COMPLETED_MAYBE);
  throw CORBA::UNKNOWN(0, CORBA::COMPLETED_MAYBE);
}

class Peer;

class ScriptedObject : public PortableServer::DynamicImplementation {
 public:
  ScriptedObject(Peer& peer, std::string name, const peer::Interface& actual, std::string advertised_id)
      : peer_(peer), name_(std::move(name)), actual_(actual), advertised_id_(std::move(advertised_id)) {}

  void invoke(CORBA::ServerRequest_ptr request) override;
  char* _primary_interface(const PortableServer::ObjectId&, PortableServer::POA_ptr) override {
    return CORBA::string_dup(advertised_id_.c_str());
  }
  CORBA::Boolean _is_a(const char* repository_id) override;

  const std::string& name() const { return name_; }
  const peer::Interface& actual() const { return actual_; }

 private:
  Peer& peer_;
  std::string name_;
  const peer::Interface& actual_;
  std::string advertised_id_;
};

class Peer {
 public:
  explicit Peer(CORBA::ORB_ptr orb)
      : orb_(CORBA::ORB::_duplicate(orb)),
        values_(
            orb, [this](const std::string& name) { return reference_of(name); },
            [this](CORBA::Object_ptr obj) { return name_of(obj); }) {
    CORBA::Object_var root_object = orb_->resolve_initial_references("RootPOA");
    root_ = PortableServer::POA::_narrow(root_object);
    // Object ids of our choosing, so that each reference carries the type id we give it.
    CORBA::PolicyList policies;
    policies.length(1);
    policies[0] = root_->create_id_assignment_policy(PortableServer::USER_ID);
    PortableServer::POAManager_var manager = root_->the_POAManager();
    poa_ = root_->create_POA("gat_peer", manager, policies);
    policies[0]->destroy();
  }

  void add_object(const std::string& name, const std::string& interface, const std::string& advertised_id) {
    auto* servant = new ScriptedObject(*this, name, peer::interface_named(interface), advertised_id);
    PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId(name.c_str());
    poa_->activate_object_with_id(id, servant);
    servant->_remove_ref();  // the POA owns it now
    objects_.push_back({servant, poa_->create_reference_with_id(id, advertised_id.c_str())});
  }

  void start() {
    PortableServer::POAManager_var manager = poa_->the_POAManager();
    manager->activate();
    for (const auto& object : objects_) {
      CORBA::String_var ior = orb_->object_to_string(object.reference);
      std::cout << "object " << object.servant->name() << ' ' << ior.in() << '\n';
    }
    std::cout << "ready" << std::endl;
  }

  void record(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(line);
  }

  // The answer for the next call, or null when the test set none.
  std::unique_ptr<Answer> next_answer(const std::string& object, const std::string& operation) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = answers_.find({object, operation});
    if (it == answers_.end() || it->second.empty()) return nullptr;
    auto answer = std::make_unique<Answer>(it->second.front());
    if (it->second.size() > 1) it->second.pop_front();
    return answer;
  }

  const peer::WireValues& values() const { return values_; }
  CORBA::ORB_ptr orb() const { return orb_.in(); }

  // Runs one command line; returns false on quit.
  bool command(const std::string& line) {
    try {
      peer::TokenReader tokens(peer::split_tokens(line));
      if (tokens.empty()) throw std::invalid_argument("empty command");
      const std::string verb = tokens.next();
      if (verb == "quit") return false;
      if (verb == "answer") {
        set_answer(tokens);
      } else if (verb == "log") {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& request : requests_) std::cout << "request " << request << '\n';
      } else if (verb == "reset") {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.clear();
        requests_.clear();
      } else {
        throw std::invalid_argument("unknown command " + verb);
      }
      std::cout << "ok" << std::endl;
    } catch (const std::exception& e) {
      std::cout << "error " << e.what() << std::endl;
    } catch (const CORBA::Exception& e) {
      std::cout << "error CORBA exception " << e._name() << std::endl;
    }
    return true;
  }

 private:
  struct Object {
    ScriptedObject* servant;
    CORBA::Object_var reference;
  };

  const Object& object_named(const std::string& name) const {
    for (const Object& object : objects_) {
      if (object.servant->name() == name) return object;
    }
    throw std::invalid_argument("no object " + name);
  }
  CORBA::Object_ptr reference_of(const std::string& name) const { return object_named(name).reference.in(); }
  std::string name_of(CORBA::Object_ptr reference) const {
    for (const Object& object : objects_) {
      if (reference->_is_equivalent(object.reference)) return object.servant->name();
    }
    return "foreign";
  }

  void set_answer(peer::TokenReader& tokens) {
    const std::string object = tokens.next();
    const std::string operation = tokens.next();
    const peer::Operation* op = peer::find_operation(object_named(object).servant->actual(), operation);
    if (op == nullptr) throw std::invalid_argument(object + " has no operation " + operation);
    Answer answer;
    const std::string kind = tokens.next();
    if (kind == "return") {
      if (op->result != peer::Wire::Void) answer.values.push_back(values_.build(values_.type_code(op->result), tokens));
      for (peer::Wire out : op->out) answer.values.push_back(values_.build(values_.type_code(out), tokens));
    } else if (kind == "raise") {
      answer.kind = Answer::Kind::Raise;
      answer.exception = values_.build(values_.exception_type_code(tokens.next()), tokens);
    } else if (kind == "system") {
      answer.kind = Answer::Kind::System;
      answer.system_name = tokens.next();
    } else {
      throw std::invalid_argument("unknown answer kind " + kind);
    }
    if (!tokens.empty()) throw std::invalid_argument("more values than " + operation + " answers");
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[{object, operation}].push_back(std::move(answer));
  }

  CORBA::ORB_var orb_;
  PortableServer::POA_var root_;
  PortableServer::POA_var poa_;
  peer::WireValues values_;
  std::vector<Object> objects_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::map<std::pair<std::string, std::string>, std::deque<Answer>> answers_;
};

CORBA::Boolean ScriptedObject::_is_a(const char* repository_id) {
  peer_.record(name_ + " _is_a " + repository_id);
  return peer::is_a(actual_, repository_id);
}

void ScriptedObject::invoke(CORBA::ServerRequest_ptr request) {
  const std::string operation = request->operation();
  const peer::Operation* op = peer::find_operation(actual_, operation);
  if (op == nullptr) {
    peer_.record(name_ + " " + operation + " (unknown)");
    throw CORBA::BAD_OPERATION(0, CORBA::COMPLETED_NO);
  }
  const peer::WireValues& values = peer_.values();
  CORBA::NVList_ptr arguments;  // handed to the request, which releases it
  peer_.orb()->create_list(0, arguments);
  auto add = [&](peer::Wire wire, CORBA::Flags mode) {
    CORBA::Any slot;
    slot.replace(values.type_code(wire), nullptr);
    arguments->add_value("", slot, mode);
  };
  for (peer::Wire in : op->in) add(in, CORBA::ARG_IN);
  for (peer::Wire out : op->out) add(out, CORBA::ARG_OUT);
  request->arguments(arguments);

  std::string line = name_ + " " + operation;
  for (CORBA::ULong i = 0; i < op->in.size(); ++i) line += " " + values.describe(*arguments->item(i)->value());
  peer_.record(line);

  std::unique_ptr<Answer> answer = peer_.next_answer(name_, operation);
  if (!answer) {
    if (op->result == peer::Wire::Void && op->out.empty()) return;
    throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);
  }
  switch (answer->kind) {
    case Answer::Kind::System: throw_system(answer->system_name);
    case Answer::Kind::Raise: request->set_exception(answer->exception); return;
    case Answer::Kind::Return: break;
  }
  std::size_t next = 0;
  if (op->result != peer::Wire::Void) request->set_result(answer->values[next++]);
  for (CORBA::ULong i = 0; i < op->out.size(); ++i) {
    *arguments->item(static_cast<CORBA::ULong>(op->in.size()) + i)->value() = answer->values[next++];
  }
}

const char* const all_interfaces[] = {
    "ICapeUtilityReport",           "ICapeUtilityIdentification",   "ICapeUtilityParameter",
    "ICapeNumericFlowsheet",        "ICapeNumericProcessGraph",     "ICapeNumericPartitionGraph",
    "ICapeNumericOpenPartitionGraph", "ICapeNumericAnalysis",       "ICapeNumericSequencing",
    "ICapeNumericSMAnalysis",       "ICapeNumericFlowsheetFactory", "ICapeNumericAnalysisFactory",
    "ICapeNumericTearing",          "ICapeNumericPartitioning",     "ICapeNumericGATComponent",
};
}  // namespace

int main(int argc, char** argv) {
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    {
      Peer peer(orb);
      for (const char* interface : all_interfaces) peer.add_object(interface, interface, peer::repository_id(interface));
      // A tearing analysis whose reference names only ICapeNumericAnalysis: narrowing
      // it to its kind has to ask the object.
      peer.add_object("AnalysisTypedTearing", "ICapeNumericTearing", peer::repository_id("ICapeNumericAnalysis"));
      peer.start();
      std::string line;
      while (std::getline(std::cin, line) && peer.command(line)) {
      }
    }
    orb->destroy();
    return 0;
  } catch (const CORBA::Exception& e) {
    std::cerr << "gat_peer: CORBA exception " << e._name() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "gat_peer: " << e.what() << std::endl;
  }
  return 1;
}
