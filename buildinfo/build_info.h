// What a program says of itself for --version: the project's version and the commit it
// was built from. Only build_info.cpp, made anew when the commit changes, depends on
// the commit, so a new commit relinks the programs but recompiles nothing else.
//
//   std::cout << buildinfo::version_line("gatcheck") << '\n';   // gatcheck 1.0.0 (commit 1a2b3c4)
#pragma once

#include <string>
#include <string_view>

namespace buildinfo {
// The project's version, "1.0.0".
const char* version();
// The abbreviated commit of the source tree, with "-dirty" after it when the tree had
// changes; "unknown" when it was not built from a git checkout.
const char* commit();
// "PROGRAM VERSION (commit COMMIT)".
std::string version_line(std::string_view program);
}  // namespace buildinfo
