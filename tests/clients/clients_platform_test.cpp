// Client runs that need more than gatserver: under valgrind's memcheck, through a
// corbaname: reference resolved in omniNames, with standard output on a full device,
// and under the dynamic loader's eye (what a run loads).
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "loopback.h"
#include "process.h"
#include "reference_runs.h"

using namespace std::chrono_literals;

namespace {

bool program_exists(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Each client's twin linked against the shared C++ runtime, whose allocations memcheck
// can follow (the clients themselves carry the C++ runtime linked in).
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

// One client against a gatserver of its own in a scratch folder.
class ClientAgainstServer : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<testsupport::ServerProcess>(
        std::vector<std::string>{GATSERVER_PATH, "--trader", "Trader.txt"}, dir_.path(), dir_.file("server.out"));
    ASSERT_TRUE(testsupport::wait_for_file(dir_.file("Trader.txt")));
  }
  std::string client() const { return std::string(CLIENT_BIN_DIR) + "/" + GetParam(); }
  std::string complete_output() const {
    return GetParam() == "tearclient" ? expected::tearing_complete() : expected::partitioning_complete();
  }

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ServerProcess> server_;
};

// Output that cannot be written is a failure, named on standard error, never exit 0.
TEST_P(ClientAgainstServer, FullStandardOutputIsAFailureNamingTheReason) {
  const testsupport::ProgramResult r =
      testsupport::run_program({"/bin/sh", "-c", "exec \"$0\" > /dev/full", client()}, dir_.path(), 30s);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, GetParam() + ": cannot write to standard output: No space left on device\n");
}

// The C library is the system's shared one, and a plain-text run never loads OpenSSL
// (nor a shared C++ runtime): the output is still the whole run's.
TEST_P(ClientAgainstServer, PlainRunLoadsTheSystemCLibraryButNoOpenSsl) {
  const testsupport::ProgramResult r = testsupport::run_program({client()}, dir_.path(), 30s, {"LD_DEBUG=files"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, complete_output());
  EXPECT_NE(r.err.find("file=libc.so.6"), std::string::npos) << "the loader did not load libc.so.6:\n" << r.err;
  if (r.err.find("libasan") != std::string::npos) GTEST_SKIP() << "a sanitizer build links the shared runtimes";
  for (const char* library : {"libssl", "libcrypto", "libstdc++"}) {
    EXPECT_EQ(r.err.find(library), std::string::npos) << library << " was loaded:\n" << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(BothClients, ClientAgainstServer, ::testing::Values("tearclient", "partclient"));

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
