// iorinfo: what a reference text holds.
//
//   iorinfo [--json] REFERENCE...   each argument one reference
//   iorinfo [--json] -              references from standard input, white space between
//
// Prints, for each reference, the type id and every profile (for IIOP the version,
// host, port, object key as text and hex, and the tagged components), or one JSON
// array with --json. Exit status 0; 1 when a reference is bad (one message on
// standard error names it and what is wrong, nothing on standard output); 2 for a bad
// command line.
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "iorinfo/describe.h"
#include "iorinfo/render.h"

namespace {

const char* const usage_text =
    "usage: iorinfo [--json] REFERENCE...\n"
    "       iorinfo [--json] -     (references from standard input)\n"
    "Decodes IOR:, corbaloc: and corbaname: references: type id, profiles, IIOP host, port,\n"
    "object key and tagged components. --json prints one JSON array instead.\n";

// The start of a reference, safe to print, to say which one was bad.
std::string excerpt(const std::string& reference) {
  constexpr std::size_t shown = 40;
  std::string text;
  for (const char c : reference.substr(0, shown)) {
    text += c >= 0x20 && c < 0x7f ? c : '?';
  }
  return reference.size() > shown ? text + "..." : text;
}

std::vector<std::string> words_of(std::istream& in) {
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::vector<std::string> references;
  bool from_stdin = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << usage_text;
      return 0;
    } else if (arg == "-") {
      from_stdin = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "iorinfo: unknown option '" << arg << "'\n" << usage_text;
      return 2;
    } else {
      references.push_back(arg);
    }
  }
  if (from_stdin) {
    const std::vector<std::string> read = words_of(std::cin);
    references.insert(references.end(), read.begin(), read.end());
    if (read.empty()) {
      std::cerr << "iorinfo: no reference on standard input\n";
      return 1;
    }
  }
  if (references.empty()) {
    std::cerr << usage_text;
    return 2;
  }

  iorinfo::Node reports = iorinfo::Node::list("reference");
  for (std::size_t i = 0; i < references.size(); ++i) {
    try {
      reports.append(iorinfo::describe_reference(references[i]));
    } catch (const iorinfo::BadReference& e) {
      std::cerr << "iorinfo: reference " << i + 1 << " (" << excerpt(references[i]) << ") is bad: " << e.what()
                << "\n";
      return 1;
    }
  }
  std::ostringstream out;
  if (json) {
    iorinfo::render_json(reports, out);
  } else {
    iorinfo::render_text(reports, out);
  }
  std::cout << out.str() << std::flush;
  return std::cout ? 0 : 1;
}
