// The seed folders of the fuzz targets: one folder per target under a root, one file
// per seed, named after what it was recorded from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fuzz::seeds {
class SeedCorpus {
 public:
  // Creates <root>/<target> for every fuzz target.
  explicit SeedCorpus(std::string root);

  // Writes one seed; a name already taken gets a number appended. Characters other
  // than letters, digits, '.', '-' and '_' become '_'.
  void add(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes);
  void add_text(const std::string& target, const std::string& name, const std::string& text);

  // Seeds written per target so far.
  const std::map<std::string, std::size_t>& counts() const { return counts_; }

 private:
  std::string root_;
  std::map<std::string, std::size_t> counts_;
  std::map<std::string, int> names_taken_;  // "<target>/<name>": how often
};

// The fuzz targets, named as their folders and executables (fuzz_<name>).
extern const char* const target_names[7];
}  // namespace fuzz::seeds
