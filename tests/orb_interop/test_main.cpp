// Test entry: the -ORB options of the command line configure the process ORB, so one
// test program runs under several ORB configurations (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <iostream>

#include "orb/corba.h"

int main(int argc, char** argv) {
  CORBA::ORB_init(argc, argv, nullptr, std::cout, std::clog, std::cerr);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
