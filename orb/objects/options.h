// The ORB's options, taken from the -ORB... arguments of the command line.
//
// Every limit a hostile or broken peer could push against lives here, with a safe
// default, and is handed to the transport and the readers.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "orb/transport/tls_context.h"
#include "orb/wire/limits.h"

namespace orb {
struct Options {
  int trace_level = 0;                        // -ORBtraceLevel: 0 silent, 1 a line per request, 2 hex dumps
  int max_giop_minor = 2;                     // -ORBgiopVersion 1.0|1.1|1.2
  long long connect_timeout_ms = 5000;        // -ORBconnectTimeout
  long long request_timeout_ms = 0;           // -ORBrequestTimeout; 0: wait as long as the reply takes
  int transient_retries = 5;                  // -ORBtransientRetries: re-sends after TRANSIENT
  int max_forward_hops = 8;                   // LOCATION_FORWARD / NEEDS_ADDRESSING_MODE replies per request
  // connect() calls per request beyond the first to each address of the reference:
  // to an address tried already, or to a forward target's (connect_attempts.h).
  int max_counted_connects = 8;
  // -ORBcodeSetsOncePerConnection: the CodeSets context only on the first request of
  // each connection, as GIOP negotiates it (1, the default), or on every request (0,
  // for servers that forget what a connection negotiated).
  bool code_sets_once_per_connection = true;
  Limits limits;                              // what decoding a reply may cost (-ORBmaxMessageSize)
  std::map<std::string, std::string> initial_references;  // -ORBInitRef Name=reference
  TlsOptions tls;
};

// Takes the -ORB options out of argv (argc is updated; the order of the other
// arguments is kept) and returns them. An unknown -ORB option, a missing or bad
// value raises CORBA_BAD_PARAM naming the option.
Options parse_options(int& argc, char** argv);
}  // namespace orb
