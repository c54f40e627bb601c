// Keeps the decoders off the network. Narrowing a reference whose type the program
// cannot tell locally asks the object with a remote _is_a, and a fuzzed IOR names any
// host: every connection the ORB would open starts with resolving that host, so name
// resolution is made to fail here, in the executable, before libc's is reached. The
// ORB then raises CORBA_TRANSIENT at once, which is what an unreachable object gives.
#include <netdb.h>

extern "C" int getaddrinfo(const char* /*node*/, const char* /*service*/, const struct addrinfo* /*hints*/,
                           struct addrinfo** result) {
  if (result != nullptr) *result = nullptr;
  return EAI_FAIL;
}
