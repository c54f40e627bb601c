// omniORB server of the test contract (echo.idl), the far end of the transport tests
// and benchmarks.
//
//   orb_echo_server --ior-file FILE [--tls-cert FILE --tls-key FILE --tls-ca FILE
//                   [--tls-require-client-cert]] [omniORB options...]
//
// With the TLS files it can serve TLS on omniORB's SSL transport: give it an
// "-ORBendPoint giop:ssl:HOST:PORT" as well.
//
// Writes FILE (atomically, through a rename) with one "name IOR" line per object:
//   echo       the Echo object
//   forwarder  an object whose every request is answered with LOCATION_FORWARD to echo
// The Echo object is also reachable as corbaloc::HOST:PORT/Echo.
#include <omniORB4/CORBA.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "echo.hh"
#include "server/omni_tls.h"

namespace {

// Lives at namespace scope because two objects share it: ForwardingLocator increments it and
// EchoServant::forwards() reports it. It is atomic because omniORB may dispatch requests on
// several threads at once.
std::atomic<unsigned long> forward_count{0};

// Results follow the ownership rules of the CORBA C++ mapping. Arguments still belong to the
// skeleton, so strings, sequences and object references are copied or duplicated before they are
// returned, and the skeleton releases the results once the reply is marshalled. Returning an
// argument itself would release it twice.
class EchoServant : public POA_OrbTest::Echo {
 public:
  CORBA::Long echo_long(CORBA::Long v) override { return v; }
  CORBA::ULong echo_ulong(CORBA::ULong v) override { return v; }
  CORBA::Double echo_double(CORBA::Double v) override { return v; }
  CORBA::Float echo_float(CORBA::Float v) override { return v; }
  CORBA::Boolean echo_boolean(CORBA::Boolean v) override { return v; }
  CORBA::Octet echo_octet(CORBA::Octet v) override { return v; }
  char* echo_string(const char* v) override { return CORBA::string_dup(v); }
  OrbTest::LongSeq* echo_long_seq(const OrbTest::LongSeq& v) override { return new OrbTest::LongSeq(v); }
  OrbTest::DoubleSeq* echo_double_seq(const OrbTest::DoubleSeq& v) override { return new OrbTest::DoubleSeq(v); }
  CORBA::Object_ptr echo_object(CORBA::Object_ptr v) override { return CORBA::Object::_duplicate(v); }
  // Mixes an octet, a double, a string and a long so that the marshalling has to pad between them.
  // The result depends on two of the arguments and the out parameters on the other two: a=3,
  // b=0.5, c="abc", d=-9 returns 3.5 with d_out=-9 and c_out="abc".
  CORBA::Double mixed(CORBA::Octet a, CORBA::Double b, const char* c, CORBA::Long d, CORBA::Long& d_out,
                      CORBA::String_out c_out) override {
    d_out = d;
    // The String_out takes ownership of what it is assigned, so it gets a duplicate and not the
    // caller's string.
    c_out = CORBA::string_dup(c);
    return b + a;
  }

  void raise_failure(CORBA::Long code, const char* reason) override { throw OrbTest::Failure(code, reason); }

  // Turns an exception's name into a throw of that C++ class, carrying the minor code and
  // completion status the client asked for. The status travels as a plain number and is cast back
  // without a range check, so clients must send the value of a real CompletionStatus.
  void raise_system(const char* name, CORBA::ULong minor, CORBA::ULong completed) override {
    const auto status = static_cast<CORBA::CompletionStatus>(completed);
    const std::string n(name);
// Each use expands to one comparison and one throw: ORB_TEST_RAISE(TRANSIENT) becomes if (n ==
// "TRANSIENT") throw CORBA::TRANSIENT(minor, status). A name the client tests must have an entry
// in this list, or the call falls through to the BAD_PARAM at the end.
#define ORB_TEST_RAISE(NAME) \
  if (n == #NAME) throw CORBA::NAME(minor, status);
    ORB_TEST_RAISE(UNKNOWN) ORB_TEST_RAISE(BAD_PARAM) ORB_TEST_RAISE(NO_MEMORY) ORB_TEST_RAISE(IMP_LIMIT)
    ORB_TEST_RAISE(COMM_FAILURE) ORB_TEST_RAISE(INV_OBJREF) ORB_TEST_RAISE(NO_PERMISSION) ORB_TEST_RAISE(INTERNAL)
    ORB_TEST_RAISE(MARSHAL) ORB_TEST_RAISE(INITIALIZE) ORB_TEST_RAISE(NO_IMPLEMENT) ORB_TEST_RAISE(BAD_TYPECODE)
    ORB_TEST_RAISE(BAD_OPERATION) ORB_TEST_RAISE(NO_RESOURCES) ORB_TEST_RAISE(NO_RESPONSE)
    ORB_TEST_RAISE(PERSIST_STORE) ORB_TEST_RAISE(BAD_INV_ORDER) ORB_TEST_RAISE(TRANSIENT) ORB_TEST_RAISE(FREE_MEM)
    ORB_TEST_RAISE(INV_IDENT) ORB_TEST_RAISE(INV_FLAG) ORB_TEST_RAISE(INTF_REPOS) ORB_TEST_RAISE(BAD_CONTEXT)
    ORB_TEST_RAISE(OBJ_ADAPTER) ORB_TEST_RAISE(DATA_CONVERSION) ORB_TEST_RAISE(OBJECT_NOT_EXIST)
    ORB_TEST_RAISE(TRANSACTION_REQUIRED) ORB_TEST_RAISE(TRANSACTION_ROLLEDBACK) ORB_TEST_RAISE(INVALID_TRANSACTION)
    ORB_TEST_RAISE(INV_POLICY) ORB_TEST_RAISE(CODESET_INCOMPATIBLE) ORB_TEST_RAISE(REBIND) ORB_TEST_RAISE(TIMEOUT)
    ORB_TEST_RAISE(TRANSACTION_UNAVAILABLE) ORB_TEST_RAISE(TRANSACTION_MODE) ORB_TEST_RAISE(BAD_QOS)
#undef ORB_TEST_RAISE
    throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  }

  // Holds the request open on its dispatching thread, which gives the client time to run into its
  // timeout or to lose the server in mid-call.
  void sleep_ms(CORBA::ULong milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  // Stores the value for last_notified() to return. A client polls that to learn that its one-way
  // call arrived, as the call itself has no reply. The two may run on different threads, hence the
  // atomic.
  void notify(CORBA::Long v) override { last_notified_ = v; }
  CORBA::Long last_notified() override { return last_notified_; }
  CORBA::ULong forwards() override { return forward_count.load(); }

  void ping() override {}
  CORBA::Long add(CORBA::Long a, CORBA::Long b) override { return a + b; }

  OrbTest::LongSeq* make_long_seq(CORBA::ULong length) override {
    // One cached buffer lent to every reply, so the server adds no copy of its own.
    if (length > cache_.length()) {
      // Element i holds i whatever the length, so a longer buffer also serves shorter requests:
      // after a call for 1000, a call for 10 lends the first ten elements, 0 to 9, without
      // refilling.
      cache_.length(length);
      for (CORBA::ULong i = 0; i < length; ++i) cache_[i] = static_cast<CORBA::Long>(i);
    }
    // The final false means the new sequence doesn't own the buffer. Deleting it after the reply
    // frees just the wrapper, and cache_ keeps the elements.
    return new OrbTest::LongSeq(length, length, cache_.get_buffer(), false);
  }

 private:
  std::atomic<CORBA::Long> last_notified_{0};
  OrbTest::LongSeq cache_;
};

// Answers every request on its objects with LOCATION_FORWARD to `target`.
class ForwardingLocator : public POA_PortableServer::ServantLocator {
 public:
  // Duplicates the reference, so the locator holds its own count and the Object_var gives it back
  // on destruction.
  explicit ForwardingLocator(CORBA::Object_ptr target) : target_(CORBA::Object::_duplicate(target)) {}
  // The POA calls this to find a servant for a request. Throwing ForwardRequest instead of
  // returning one makes the ORB answer with LOCATION_FORWARD carrying target_. The count goes up
  // first, so clients can tell whether a call passed through here or went straight to the target.
  PortableServer::Servant preinvoke(const PortableServer::ObjectId&, PortableServer::POA_ptr, const char*,
                                    PortableServer::ServantLocator::Cookie&) override {
    ++forward_count;
    throw PortableServer::ForwardRequest(target_);
  }
  void postinvoke(const PortableServer::ObjectId&, PortableServer::POA_ptr, const char*,
                  PortableServer::ServantLocator::Cookie, PortableServer::Servant) override {}

 private:
  CORBA::Object_var target_;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string ior_file;
    gatserver::TlsFiles tls;
    // Picks out this program's own options and leaves everything else for ORB_init. An option that
    // takes a value is ignored when it is the last argument, since has_value is then false; the
    // client certificate flag needs no value and is tested before that check.
    for (int i = 1; i < argc; ++i) {
      const bool has_value = i + 1 < argc;
      if (std::strcmp(argv[i], "--tls-require-client-cert") == 0) tls.require_client_certificate = true;
      if (!has_value) continue;
      if (std::strcmp(argv[i], "--ior-file") == 0) ior_file = argv[i + 1];
      if (std::strcmp(argv[i], "--tls-cert") == 0) tls.certificate = argv[i + 1];
      if (std::strcmp(argv[i], "--tls-key") == 0) tls.key = argv[i + 1];
      if (std::strcmp(argv[i], "--tls-ca") == 0) tls.ca = argv[i + 1];
    }
    // The certificate alone decides between the two transports setups. Either one runs before
    // ORB_init.
    if (tls.certificate.empty()) {
      gatserver::install_omniorb_without_tls();
    } else {
      gatserver::install_omniorb_tls(tls);
    }
    // ORB_init may remove the -ORB options it recognises from argc and argv, which is why the
    // options above were copied into strings first.
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    if (ior_file.empty()) {
      std::cerr << "usage: orb_echo_server --ior-file FILE [omniORB options]\n";
      return 2;
    }

    CORBA::Object_var obj = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var root = PortableServer::POA::_narrow(obj);
    PortableServer::POAManager_var manager = root->the_POAManager();

    // Under a fixed key in the INS adapter, for corbaloc.
    CORBA::Object_var ins_obj = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var ins = PortableServer::POA::_narrow(ins_obj);
    PortableServer::ObjectId_var echo_id = PortableServer::string_to_ObjectId("Echo");
    EchoServant* echo = new EchoServant;
    // The INS POA uses the object id itself as the object key, which is what makes the plain key
    // "Echo" work in a corbaloc URL. This POA has its own manager, so it is activated separately
    // from the root's.
    ins->activate_object_with_id(echo_id, echo);
    CORBA::Object_var echo_ref = ins->id_to_reference(echo_id);
    ins->the_POAManager()->activate();

    // NON_RETAIN with USE_SERVANT_MANAGER makes the POA consult a ServantLocator for each request
    // instead of remembering servants. USER_ID lets the reference below be made from an id chosen
    // here.
    CORBA::PolicyList policies;
    policies.length(3);
    policies[0] = root->create_request_processing_policy(PortableServer::USE_SERVANT_MANAGER);
    policies[1] = root->create_servant_retention_policy(PortableServer::NON_RETAIN);
    policies[2] = root->create_id_assignment_policy(PortableServer::USER_ID);
    PortableServer::POA_var forwarding = root->create_POA("Forwarding", manager, policies);
    ForwardingLocator* locator = new ForwardingLocator(echo_ref);
    PortableServer::ServantLocator_var locator_ref = locator->_this();
    forwarding->set_servant_manager(locator_ref);
    PortableServer::ObjectId_var forwarder_id = PortableServer::string_to_ObjectId("Forwarder");
    // Creates a reference without activating an object. The repository id makes clients see an
    // Echo, although no servant stands behind it.
    CORBA::Object_var forwarder_ref =
        forwarding->create_reference_with_id(forwarder_id, "IDL:OrbTest/Echo:1.0");

    // The forwarding POA was created with the root's manager, so this one call starts requests
    // flowing to both.
    manager->activate();

    CORBA::String_var echo_text = orb->object_to_string(echo_ref);
    CORBA::String_var forwarder_text = orb->object_to_string(forwarder_ref);
    const std::string temporary = ior_file + ".part";
    {
      // The inner scope closes and flushes the stream before the rename. A process waiting for the
      // file to appear under its final name then finds both lines in it.
      std::ofstream out(temporary);
      out << "echo " << echo_text.in() << "\n" << "forwarder " << forwarder_text.in() << "\n";
    }
    if (std::rename(temporary.c_str(), ior_file.c_str()) != 0) {
      std::perror("orb_echo_server: rename");
      return 1;
    }
    // Blocks here serving requests until the ORB is shut down.
    orb->run();
    orb->destroy();
  } catch (const CORBA::Exception& e) {
    std::cerr << "orb_echo_server: CORBA exception " << e._name() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "orb_echo_server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
