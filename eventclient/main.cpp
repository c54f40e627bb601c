// eventclient [ORB options] COMMAND: creates, destroys and lists event channels, and
// pushes and pulls events through them (see commands.h and typed_value.h).
//
// Exit status 0 after the command did all it was asked, 1 after any failure, with one
// line on standard error.
#include <iostream>
#include <string>
#include <vector>

#include "eventclient/commands.h"
#include "orb/corba.h"

int main(int argc, char** argv) {
  try {
    CORBA_ORB* orb = CORBA::ORB_init(argc, argv, nullptr, std::cout, std::clog, std::cerr);
    const std::vector<std::string> args(argv + 1, argv + argc);
    eventclient::run_command(*orb, args, std::cout);
    return 0;
  } catch (const CORBA_Exception& e) {
    std::cerr << "eventclient: " << e << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "eventclient: " << e.what() << std::endl;
  }
  return 1;
}
