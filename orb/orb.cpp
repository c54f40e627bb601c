// The ORB object: start-up, reference texts, initial references.
//
// The process has one configured ORB, made by the first ORB_init. Until then
// CORBA_ORB::instance() answers with a default one (default options, standard
// streams), so that library users and tests need no start-up call.
#include "orb/orb.h"
#include "orb/text_match.h"

#include <atomic>
#include <cctype>
#include <iostream>
#include <mutex>
#include <string_view>

#include "orb/binding.h"
#include "orb/ior.h"
#include "orb/naming.h"
#include "orb/reference.h"
#include "orb/typeinfo.h"

namespace {
constexpr const char* default_name_service = "corbaloc::127.0.0.1:2809/NameService";
// rir: and -ORBInitRef values may name further initial references; this bounds loops.
constexpr int max_initial_reference_depth = 8;

std::atomic<CORBA_ORB*> configured_orb{nullptr};

std::mutex& init_mutex() {
  static std::mutex m;
  return m;
}

thread_local int initial_reference_depth = 0;

class DepthGuard {
 public:
  explicit DepthGuard(const char* identifier) {
    if (++initial_reference_depth > max_initial_reference_depth) {
      --initial_reference_depth;
      throw CORBA_BAD_PARAM(std::string("initial reference '") + identifier +
                            "': more than 8 nested initial references (a loop?)");
    }
  }
  ~DepthGuard() { --initial_reference_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

namespace orb {
CORBA_Object* object_from_ior(Ior ior) {
  if (ior.is_nil()) {
    return nullptr;
  }
  const CORBA_TypeInfo* type = CORBA_TypeInfo::find(ior.type_id.c_str());
  CORBA_Object* obj = type != nullptr && type->factory() != nullptr ? type->factory()() : new CORBA_Object();
  if (obj == nullptr) {
    throw CORBA_NO_MEMORY("making a reference to " + ior.type_id + ": the proxy factory failed");
  }
  obj->_binding(std::make_shared<ObjectBinding>(std::move(ior)));
  return obj;
}
}  // namespace orb

CORBA_ORB::CORBA_ORB(orb::Options options, std::ostream& out, std::ostream& log, std::ostream& err)
    : options_(std::move(options)), out_(out), log_(log), err_(err) {}

CORBA_ORB::~CORBA_ORB() {
  // The process ORB ends with the process; whatever still runs then gets the default one.
  CORBA_ORB* self = this;
  configured_orb.compare_exchange_strong(self, nullptr);
}

CORBA_Object* CORBA_ORB::string_to_object(const char* text) {
  if (text == nullptr) {
    throw CORBA_BAD_PARAM("string_to_object: no reference text");
  }
  const std::string_view t(text);
  if (orb::starts_with_ignoring_case(t, "IOR:")) {
    return orb::object_from_ior(orb::parse_ior_string(t));
  }
  if (orb::starts_with_ignoring_case(t, "corbaloc:")) {
    const orb::Corbaloc loc = orb::parse_corbaloc(t);
    for (const orb::CorbalocAddress& address : loc.addresses) {
      if (address.rir) {
        if (loc.addresses.size() != 1) {
          throw CORBA_BAD_PARAM("corbaloc: \"rir:\" cannot be combined with other addresses");
        }
        return resolve_initial_references(loc.key.empty() ? "NameService" : loc.key.c_str());
      }
    }
    return orb::object_from_ior(orb::ior_from_corbaloc(loc));
  }
  if (orb::starts_with_ignoring_case(t, "corbaname:")) {
    return orb::resolve_corbaname(*this, orb::parse_corbaname(t));
  }
  const std::string shown(t.substr(0, 40));
  throw CORBA_BAD_PARAM("string_to_object: \"" + shown + (t.size() > 40 ? "...\"" : "\"") +
                        " is not a reference (IOR:, corbaloc: or corbaname: expected)");
}

char* CORBA_ORB::object_to_string(const CORBA_Object* obj) {
  static const orb::Ior nil;
  const orb::Ior& ior = obj != nullptr && obj->_binding() ? obj->_binding()->ior() : nil;
  return CORBA::string_dup(orb::to_ior_string(ior).c_str());
}

CORBA_Object* CORBA_ORB::resolve_initial_references(const char* identifier) {
  if (identifier == nullptr || *identifier == '\0') {
    throw CORBA_BAD_PARAM("resolve_initial_references: no identifier");
  }
  const DepthGuard guard(identifier);
  const auto it = options_.initial_references.find(identifier);
  if (it != options_.initial_references.end()) {
    return string_to_object(it->second.c_str());
  }
  if (std::string_view(identifier) == "NameService") {
    return string_to_object(default_name_service);
  }
  throw CORBA_BAD_PARAM(std::string("resolve_initial_references: no initial reference '") + identifier +
                        "' (give one with -ORBInitRef " + identifier + "=<reference>)");
}

CORBA_ORB& CORBA_ORB::instance() {
  if (CORBA_ORB* orb = configured_orb.load(std::memory_order_acquire)) {
    return *orb;
  }
  static CORBA_ORB fallback(orb::Options{}, std::cout, std::clog, std::cerr);
  return fallback;
}

namespace CORBA {
CORBA_ORB* ORB_init(int& argc, char** argv, const char* /*orb_id*/, std::ostream& out, std::ostream& log,
                    std::ostream& err) {
  orb::Options options = orb::parse_options(argc, argv);
  std::lock_guard<std::mutex> lock(init_mutex());
  if (CORBA_ORB* orb = configured_orb.load(std::memory_order_acquire)) {
    return orb;
  }
  // Lives until the process ends: references anywhere may still use it then.
  static std::unique_ptr<CORBA_ORB> process_orb;
  process_orb = std::make_unique<CORBA_ORB>(std::move(options), out, log, err);
  configured_orb.store(process_orb.get(), std::memory_order_release);
  return process_orb.get();
}
}  // namespace CORBA
