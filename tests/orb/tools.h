// Helpers shared by the orbcore unit tests: hex conversions, and running omniORB's
// reference tools (genior, catior, omni_refs) with a bounded wait.
#pragma once

#include <string>
#include <vector>

#include "orb/wire/cdr.h"

namespace orbtest {
std::vector<unsigned char> from_hex(const std::string& hex);
std::string to_hex(const unsigned char* data, std::size_t size);
inline std::string to_hex(const ORBostream& out) { return to_hex(out.data(), out.size()); }
inline std::string to_hex(const std::vector<unsigned char>& bytes) { return to_hex(bytes.data(), bytes.size()); }

// Runs a tool and returns its standard output without the trailing newline; a tool
// that fails or hangs fails the calling test with its standard error.
std::string run_tool(const std::vector<std::string>& argv);

std::string genior(const std::vector<std::string>& args);
std::string catior(const std::string& ior_text);
std::string omni_refs(const std::vector<std::string>& args);

}  // namespace orbtest
