#include "fuzz/seeds/seed_corpus.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzz::seeds {
namespace fs = std::filesystem;

const char* const target_names[7] = {"reference_text", "ior_cdr",  "ssl_component", "giop_reader",
                                     "reply_values",   "any_value", "typecode"};

SeedCorpus::SeedCorpus(std::string root) : root_(std::move(root)) {
  for (const char* target : target_names) {
    fs::create_directories(fs::path(root_) / target);
    counts_[target] = 0;
  }
}

void SeedCorpus::add(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (counts_.count(target) == 0) throw std::invalid_argument("seed for unknown fuzz target " + target);
  std::string file_name = name;
  for (char& c : file_name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  }
  const int taken = names_taken_[target + "/" + file_name]++;
  if (taken != 0) file_name += "-" + std::to_string(taken + 1);
  const fs::path path = fs::path(root_) / target / file_name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write seed " + path.string());
  ++counts_[target];
}

void SeedCorpus::add_text(const std::string& target, const std::string& name, const std::string& text) {
  add(target, name, std::vector<std::uint8_t>(text.begin(), text.end()));
}
}  // namespace fuzz::seeds
