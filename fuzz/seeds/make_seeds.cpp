// fuzz_seed_maker: records real omniORB messages as seed corpora of the fuzz targets.
//
//   fuzz_seed_maker --gatserver PATH --out DIR [--genior PATH]
//
// Starts the GAT component server (a plain one, one with injected faults per GIOP
// version, and a TLS-only one for its reference), talks to the first two in GIOP 1.0,
// 1.1 and 1.2 over raw connections and writes
// what it answered into DIR/<target>/ (see gat_session.h). Reference texts come from
// the server's trader file, from genior and from corbaloc and corbaname URLs naming
// the server's endpoint; values of type any and TypeCodes from our own encoder (see
// any_seeds.h). Every server it starts is stopped on the way out, also after
// a failure. Exit status 0 when all seeds were made, 1 otherwise.
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/seeds/any_seeds.h"
#include "fuzz/seeds/gat_session.h"
#include "fuzz/seeds/seed_script.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"
#include "process.h"
#include "tls_certificates.h"

namespace fuzz::seeds {
namespace {
// How long a server may take to write its trader file, which is the sign that it is up.
constexpr auto server_start_limit = std::chrono::seconds(20);

struct Arguments {
  std::string gatserver;
  std::string out;
  std::string genior;
};

Arguments parse_arguments(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Each option takes a value, and this is checked before the option's name. The next word is
    // taken as the value even if it starts with dashes, and a repeated option keeps its last
    // value.
    if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
    const std::string value = argv[++i];
    if (option == "--gatserver") a.gatserver = value;
    else if (option == "--out") a.out = value;
    else if (option == "--genior") a.genior = value;
    else throw std::invalid_argument("unknown option " + option);
  }
  // genior is not required; when it is left empty, run skips the seeds made with it.
  if (a.gatserver.empty() || a.out.empty()) {
    throw std::invalid_argument("usage: fuzz_seed_maker --gatserver PATH --out DIR [--genior PATH]");
  }
  return a;
}

// A component server of its own folder, stopped when this goes out of scope.
class ComponentServer {
 public:
  // `extra`: further gatserver options, the TLS ones say.
  ComponentServer(const std::string& program, const std::vector<std::string>& faults,
                  const std::vector<std::string>& extra = {})
      : process_(arguments(program, faults, extra, folder_.file("Trader.txt")), folder_.path(),
                 folder_.file("server.log")) {
    if (!testsupport::wait_for_file(folder_.file("Trader.txt"), server_start_limit)) {
      throw std::runtime_error(program + " wrote no trader file within " +
                               std::to_string(server_start_limit.count()) + " s; its output:\n" +
                               testsupport::read_file(folder_.file("server.log")));
    }
    std::istringstream trader(testsupport::read_file(folder_.file("Trader.txt")));
    // Extraction stops at white space, so a line end after the reference does not become part of
    // the text.
    trader >> ior_text_;
    component_ = orb::parse_ior_string(ior_text_);
    if (component_.iiop_profiles().empty()) throw std::runtime_error(program + " published a reference without IIOP profile");
  }
  ~ComponentServer() { process_.stop(); }
  ComponentServer(const ComponentServer&) = delete;
  ComponentServer& operator=(const ComponentServer&) = delete;

  const std::string& ior_text() const { return ior_text_; }
  const orb::Ior& component() const { return component_; }
  // The dereference relies on the constructor, which throws when the reference has no IIOP
  // profile.
  const orb::IiopProfile& endpoint() const { return *component_.first_iiop(); }

 private:
  static std::vector<std::string> arguments(const std::string& program, const std::vector<std::string>& faults,
                                            const std::vector<std::string>& extra, const std::string& trader) {
    // The program comes first as argv[0], then the trader file, the extra options, and one
    // "--fault" before each rule.
    std::vector<std::string> argv{program, "--trader", trader};
    argv.insert(argv.end(), extra.begin(), extra.end());
    for (const std::string& fault : faults) {
      argv.push_back("--fault");
      argv.push_back(fault);
    }
    return argv;
  }

  // Must stay declared before process_: the constructor takes the server's paths from this folder
  // while it sets up process_. Members are destroyed in reverse, so the folder also outlives the
  // process object.
  testsupport::TempDir folder_;
  testsupport::ServerProcess process_;
  std::string ior_text_;
  orb::Ior component_;
};

// Percent-escapes an object key for use in a URL. Letters and digits stay as they are and any
// other byte becomes % and two hex digits, so the bytes 0x41 0x2F give "A%2F". The unsigned
// element type keeps bytes above 0x7F valid as arguments to isalnum.
std::string escaped(const std::vector<unsigned char>& key) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : key) {
    if (std::isalnum(c) != 0) {
      text += static_cast<char>(c);
    } else {
      text += '%';
      text += digits[c >> 4];
      text += digits[c & 0x0F];
    }
  }
  return text;
}

std::vector<std::uint8_t> ior_bytes(const std::string& ior_text) {
  std::vector<std::uint8_t> bytes;
  // Starts at 4 to skip the "IOR:" prefix, which the text must have, and takes two hex digits per
  // byte: "IOR:0100" gives the bytes 1 and 0. A single digit left at the end is dropped, and a
  // pair that does not start as a hex number makes stoi throw. The first byte is the byte-order
  // octet, so the result is an encapsulation like the one GatSession records.
  for (std::size_t i = 4; i + 1 < ior_text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(ior_text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

void record_reference_texts(SeedCorpus& corpus, const ComponentServer& server) {
  corpus.add_text("reference_text", "trader_ior", server.ior_text());
  corpus.add("ior_cdr", "trader_ior", ior_bytes(server.ior_text()));
  const orb::IiopProfile& p = server.endpoint();
  const std::string address = p.host + ":" + std::to_string(p.port);
  const std::string key = escaped(p.object_key);
  corpus.add_text("reference_text", "corbaloc_iiop_version",
                  "corbaloc:iiop:1." + std::to_string(p.minor) + "@" + address + "/" + key);
  // The second address leaves out the protocol, which means iiop in a corbaloc URL, and puts an
  // IPv6 host in brackets so that its colons are not taken for the port separator.
  corpus.add_text("reference_text", "corbaloc_two_addresses",
                  "corbaloc::" + address + ",:[::1]:" + std::to_string(p.port) + "/" + key);
  // An rir URL carries no address at all, so this text does not depend on the server.
  corpus.add_text("reference_text", "corbaloc_rir", "corbaloc:rir:/NameService");
  // Without a key before the #, a corbaname URL refers to the default key NameService.
  corpus.add_text("reference_text", "corbaname_default_key", "corbaname::" + address + "#GATComponent");
  // After the # comes a path of names: the context "flowsheets", then an entry whose id is "GAT
  // component", with %20 for the space, and whose kind is "kind".
  corpus.add_text("reference_text", "corbaname_key_and_path",
                  "corbaname:iiop:1.2@" + address + "/NameService#flowsheets/GAT%20component.kind");
}

// TLS endpoints: the reference of a TLS-only server (with omniORB's own SSL transport
// component), ssliop URLs of its address, and SSL transport components.
void record_tls_endpoints(SeedCorpus& corpus, const ComponentServer& server) {
  corpus.add_text("reference_text", "tls_only_ior", server.ior_text());
  corpus.add("ior_cdr", "tls_only_ior", ior_bytes(server.ior_text()));
  const orb::IiopProfile& p = server.endpoint();
  const std::string address = p.host + ":" + std::to_string(p.transport_port());
  corpus.add_text("reference_text", "corbaloc_ssliop", "corbaloc:ssliop:1.2@" + address + "/" + escaped(p.object_key));
  corpus.add_text("reference_text", "corbaloc_ssliop_beside_iiop",
                  "corbaloc:ssliop:1.0@" + address + ",iiop:1.1@" + address + "/GATComponent");
  for (const orb::TaggedComponent& component : p.components) {
    // This seed is the component's data as the server encoded it, while the last one below comes
    // from the ORB's own encoder.
    if (component.tag == orb::TAG_SSL_SEC_TRANS) corpus.add("ssl_component", "omniorb_ssl_transport", component.data);
  }
  // A transport that accepts unprotected connections next to protected ones, with the highest port
  // 16 bits can hold.
  const orb::SslTransport no_protection_allowed{
      orb::association::integrity | orb::association::confidentiality | orb::association::no_protection,
      orb::association::no_protection, 65535};
  corpus.add("ssl_component", "ssl_transport_no_protection", orb::encode_ssl_transport(no_protection_allowed).data);
}

void record_genior(SeedCorpus& corpus, const std::string& genior) {
  // The rows vary the host between an IPv4 address, names and an IPv6 address, and the port up to
  // both ends of its range, 1 and 65535.
  const std::vector<std::vector<std::string>> requests{
      {"IDL:ICapeNumericTearing:1.0", "127.0.0.1", "2809", "fuzzkey"},
      {"IDL:ICapeNumericGATComponent:1.0", "localhost", "65535", "GATComponent"},
      {"-x", "IDL:ICapeNumericProcessGraph:1.0", "::1", "1", "0x00ff10fe"},
      {"IDL:omg.org/CosNaming/NamingContext:1.0", "example.org", "2809", "NameService"}};
  int n = 0;
  for (const std::vector<std::string>& request : requests) {
    std::vector<std::string> argv{genior};
    argv.insert(argv.end(), request.begin(), request.end());
    const testsupport::ProgramResult result = testsupport::run_program(argv, ".", std::chrono::seconds(20));
    std::istringstream out(result.out);
    std::string ior;
    out >> ior;
    // rfind with position 0 tests for a prefix without searching further. ior_bytes relies on this
    // check, since it skips four characters unseen.
    if (result.exit_status != 0 || ior.rfind("IOR:", 0) != 0) {
      throw std::runtime_error(genior + " failed (status " + std::to_string(result.exit_status) + "): " + result.err);
    }
    // The number follows the order of the table, so inserting a row renames the seeds after it.
    const std::string name = "genior_" + std::to_string(++n);
    corpus.add_text("reference_text", name, ior);
    corpus.add("ior_cdr", name, ior_bytes(ior));
  }
}

std::string label(const char* setup, std::uint8_t minor) {
  // to_string takes the minor version as an integer, so 2 becomes the digit "2" and not a control
  // character: label("faults", 2) is "faults_giop1.2".
  return std::string(setup) + "_giop1." + std::to_string(minor);
}

int run(const Arguments& arguments) {
  SeedCorpus corpus(arguments.out);
  {
    // One plain server answers all three GIOP versions. The block ends its life before the fault
    // servers start.
    const ComponentServer server(arguments.gatserver, {});
    record_reference_texts(corpus, server);
    for (std::uint8_t minor = 0; minor <= 2; ++minor) {
      // Each version gets a connection of its own. The session keeps a reference to the client, so
      // the client must be declared first.
      RawGiopClient client(server.endpoint().host, server.endpoint().port);
      GatSession session(client, minor, corpus, label("contract", minor));
      record_contract_session(session, server.component());
      // Caps the conversation seed at 131072 bytes.
      session.record_conversation(128 * 1024);
    }
  }
  for (std::uint8_t minor = 0; minor <= 2; ++minor) {
    // Made anew for each version, so every fault session meets a fresh process and none inherits
    // what an earlier one left in the server.
    const ComponentServer server(arguments.gatserver, fault_rules_for_seeds());
    RawGiopClient client(server.endpoint().host, server.endpoint().port);
    GatSession session(client, minor, corpus, label("faults", minor));
    record_fault_session(session, server.component());
    session.record_conversation(128 * 1024);
  }
  {
    // Declared before the server, whose command line uses its paths, so that it also outlives the
    // server.
    const testsupport::TlsCertificates certificates;
    const ComponentServer server(arguments.gatserver, {},
                                 {"--tls-cert", certificates.server().certificate, "--tls-key",
                                  certificates.server().key, "--tls-ca", certificates.ca(), "--tls-only"});
    record_tls_endpoints(corpus, server);
  }
  if (!arguments.genior.empty()) record_genior(corpus, arguments.genior);
  record_any_values(corpus);

  // Reports the seeds per target once everything above has succeeded; an exception on the way
  // skips this summary.
  for (const auto& [target, count] : corpus.counts()) {
    std::cout << "fuzz_seed_maker: " << count << " seeds for " << target << "\n";
  }
  return 0;
}
}  // namespace
}  // namespace fuzz::seeds

int main(int argc, char** argv) {
  try {
    // Catching here matters for more than the message: an exception that nobody catches may end
    // the program without unwinding the stack, and then the destructors that stop the servers
    // would not run. Both handlers fall through to the exit status 1.
    return fuzz::seeds::run(fuzz::seeds::parse_arguments(argc, argv));
  } catch (const CORBA_Exception& e) {
    std::cerr << "fuzz_seed_maker: " << e << "\n";
  } catch (const std::exception& e) {
    std::cerr << "fuzz_seed_maker: " << e.what() << "\n";
  }
  return 1;
}
