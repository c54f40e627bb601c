// The --version line every program prints.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "buildinfo/build_info.h"

namespace {
TEST(BuildInfo, VersionLineNamesProgramVersionAndCommit) {
  const std::string line = buildinfo::version_line("gatcheck");
  EXPECT_EQ(line, std::string("gatcheck ") + buildinfo::version() + " (commit " + buildinfo::commit() + ")");
  EXPECT_TRUE(std::regex_match(buildinfo::version(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << buildinfo::version();
  EXPECT_TRUE(std::regex_match(buildinfo::commit(), std::regex("[0-9a-f]{12}(-dirty)?|unknown"))) << buildinfo::commit();
}
}  // namespace
