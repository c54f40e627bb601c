#include "tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "process.h"

namespace orbtest {
std::vector<unsigned char> from_hex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string to_hex(const unsigned char* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 0x0F];
  }
  return hex;
}

std::string run_tool(const std::vector<std::string>& argv) {
  const testsupport::ProgramResult result = testsupport::run_program(argv, "/", std::chrono::seconds(20));
  if (result.timed_out || result.exit_status != 0) {
    ADD_FAILURE() << argv[0] << " failed (status " << result.exit_status << (result.timed_out ? ", timed out" : "")
                  << "): " << result.err;
    throw std::runtime_error(argv[0] + " failed");
  }
  std::string out = result.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

std::string genior(const std::vector<std::string>& args) {
  std::vector<std::string> argv{GENIOR_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_tool(argv);
}

std::string catior(const std::string& ior_text) { return run_tool({CATIOR_PATH, "-x", ior_text}); }

std::string omni_refs(const std::vector<std::string>& args) {
  std::vector<std::string> argv{OMNI_REFS_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_tool(argv);
}
}  // namespace orbtest
