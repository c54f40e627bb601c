// The ORB object: start-up, reference texts, initial references, binding by name.
//
// The process has one configured ORB, made by the first ORB_init. Until then
// CORBA_ORB::instance() answers with a default one (default options, standard
// streams), so that library users and tests need no start-up call.
#include "orb/objects/orb.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <vector>

#include "orb/objects/binding.h"
#include "orb/objects/naming.h"
#include "orb/objects/reference.h"
#include "orb/objects/typeinfo.h"
#include "orb/wire/exceptions.h"

namespace {
std::atomic<CORBA_ORB*> configured_orb{nullptr};

std::mutex& init_mutex() {
  static std::mutex m;
  return m;
}
}  // namespace

CORBA_ORB::CORBA_ORB(orb::Options options, std::ostream& out, std::ostream& log, std::ostream& err)
    : environment_(std::make_shared<const orb::Environment>(orb::Environment{std::move(options), log})),
      out_(out),
      log_(log),
      err_(err) {}

CORBA_ORB::~CORBA_ORB() {
  // The process ORB ends with the process; whatever still runs then gets the default one.
  CORBA_ORB* self = this;
  configured_orb.compare_exchange_strong(self, nullptr);
}

CORBA_Object* CORBA_ORB::string_to_object(const char* text) {
  if (text == nullptr) {
    throw CORBA_BAD_PARAM("string_to_object: no reference text");
  }
  return orb::object_from_text(text, environment_);
}

char* CORBA_ORB::object_to_string(const CORBA_Object* obj) {
  static const orb::Ior nil;
  const orb::Ior& ior = obj != nullptr && obj->_binding() ? obj->_binding()->ior() : nil;
  return CORBA::string_dup(orb::to_ior_string(ior).c_str());
}

CORBA_Object* CORBA_ORB::resolve_initial_references(const char* identifier) {
  return orb::initial_reference(identifier, environment_);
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
  // Files named on the command line are checked now, not at the first TLS request.
  const orb::TlsOptions& tls = process_orb->environment()->options.tls;
  if (!tls.ca_file.empty() || !tls.certificate_file.empty()) {
    (void)process_orb->environment()->tls();
  }
  orb::set_process_environment(process_orb->environment());
  configured_orb.store(process_orb.get(), std::memory_order_release);
  return process_orb.get();
}
}  // namespace CORBA

// Defined with the ORB, not with CORBA_Object: it resolves through an ORB's naming
// service, and references sit below the ORB.
CORBA_Object* CORBA_Object::_bind_to_object(const char* repository_id, const char* object_name, const char* host_name,
                                            const CORBA_BindOptions* options, CORBA_ORB* orb) {
  if (object_name == nullptr || *object_name == '\0') {
    throw CORBA_BAD_PARAM("_bind_to_object: no object name");
  }
  CORBA_ORB& the_orb = orb != nullptr ? *orb : CORBA_ORB::instance();
  const std::vector<orb::NameComponent> name = orb::parse_stringified_name(object_name);
  const CORBA_ULong tries = options != nullptr && options->max_bind_tries > 1 ? options->max_bind_tries : 1;
  for (CORBA_ULong attempt = 1;; ++attempt) {
    try {
      CORBA_Object_var naming;
      if (host_name != nullptr && *host_name != '\0') {
        naming = the_orb.string_to_object(("corbaloc::" + orb::naming_address(host_name) + "/NameService").c_str());
      } else {
        naming = the_orb.resolve_initial_references("NameService");
      }
      if (CORBA::is_nil(naming)) {
        throw CORBA_BAD_PARAM("_bind_to_object: the naming service reference is nil");
      }
      CORBA_Object_var found = orb::resolve_name(*naming, name);
      if (CORBA::is_nil(found) || repository_id == nullptr || *repository_id == '\0') {
        return found._retn();
      }
      const bool known_type = found->_type_info()->is_a(repository_id) ||
                              found->_binding()->ior().type_id == repository_id;
      return known_type || found->_is_a(repository_id) ? found._retn() : nullptr;
    } catch (const CORBA_TRANSIENT&) {
      if (attempt >= tries) {
        throw;
      }
    }
  }
}
