#include "clients/trader_file.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "clients/client_failure.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }  // the outcome of closing is ignored
};
}  // namespace

std::string read_trader_reference(const char* path) {
  // fopen "r" opens for reading only and never creates the file.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) throw ClientFailure("Trader File Error");

  int c = std::fgetc(file.get());
  while (c != EOF && std::isspace(c)) c = std::fgetc(file.get());

  std::string token;
  while (c != EOF && !std::isspace(c)) {
    if (token.size() == max_reference_length) {
      throw ClientFailure(std::string("Trader File Error: the reference in ") + path + " is longer than " +
                          std::to_string(max_reference_length) + " characters");
    }
    token.push_back(static_cast<char>(c));
    c = std::fgetc(file.get());
  }
  if (token.empty()) throw ClientFailure(std::string("Trader File Error: ") + path + " holds no reference");
  return token;
}
