// Client runs that need more than gatserver: under valgrind's memcheck, and through
// a corbaname: reference resolved in omniNames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "loopback.h"
#include "process.h"

using namespace std::chrono_literals;

namespace {

bool program_exists(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Each client's twin linked against the shared libraries, whose allocations memcheck
// can follow (the clients themselves are linked whole).
class ClientUnderValgrind : public ::testing::TestWithParam<std::string> {};

TEST_P(ClientUnderValgrind, CompleteRunIsCleanUnderMemcheck) {
  const std::string valgrind = "/usr/bin/valgrind";
  if (!program_exists(valgrind)) GTEST_SKIP() << "valgrind is not installed";
  testsupport::TempDir dir;
  testsupport::ServerProcess server({GATSERVER_PATH, "--trader", "Trader.txt"}, dir.path(), dir.file("server.out"));
  ASSERT_TRUE(testsupport::wait_for_file(dir.file("Trader.txt")));

  const testsupport::ProgramResult r = testsupport::run_program(
      {valgrind, "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite,possible",
       "--track-origins=yes", "-q", std::string(CLIENT_BIN_DIR) + "/" + GetParam() + "_shared"},
      dir.path(), 120s);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "memcheck reported:\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(BothClients, ClientUnderValgrind, ::testing::Values("tearclient", "partclient"));

TEST(ClientThroughNamingService, CorbanameReferenceReachesBoundComponent) {
  const std::string omni_names = "/usr/bin/omniNames";
  if (!program_exists(omni_names)) GTEST_SKIP() << "omniNames is not installed";
  testsupport::TempDir dir;
  const std::string port = std::to_string(testsupport::free_loopback_port(testsupport::Loopback::ipv4));
  const std::string naming = "corbaloc::127.0.0.1:" + port + "/NameService";
  testsupport::ServerProcess names({omni_names, "-start", port, "-always", "-logdir", dir.path(), "-ORBendPoint",
                                    "giop:tcp:127.0.0.1:" + port},
                                   dir.path(), dir.file("names.out"));
  // The component binds itself under its name once the naming service answers.
  testsupport::ServerProcess server({GATSERVER_PATH, "--trader", "published.txt", "--name", "TestComponent",
                                     "-ORBInitRef", "NameService=" + naming},
                                    dir.path(), dir.file("server.out"));
  ASSERT_TRUE(testsupport::wait_for_file(dir.file("published.txt"))) << testsupport::read_file(dir.file("server.out"));
  testsupport::write_file(dir.file("Trader.txt"), "corbaname::127.0.0.1:" + port + "#TestComponent\n");

  const testsupport::ProgramResult r =
      testsupport::run_program({std::string(CLIENT_BIN_DIR) + "/partclient"}, dir.path(), 30s);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0) << r.err << "\nserver said:\n" << testsupport::read_file(dir.file("server.out"));
  EXPECT_NE(r.out.find("              which contains the units 1 2 3 4 5 6 \n"), std::string::npos) << r.out;
}

}  // namespace
