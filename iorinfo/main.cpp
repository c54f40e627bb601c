// iorinfo: what a reference text holds. The help text below lists the options and
// exit statuses; the manual page is made from it.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "buildinfo/build_info.h"
#include "cli/standard_output.h"
#include "iorinfo/describe.h"
#include "iorinfo/render.h"
#include "safetext/safe_text.h"

namespace {

constexpr int exit_bad_reference = 1;
constexpr int exit_usage = 2;

const char* const help_text =
    R"HELP(Usage: iorinfo [--json] [--field-limit BYTES] REFERENCE...
       iorinfo [--json] [--field-limit BYTES] -
       iorinfo --help | --version
Decodes IOR:, corbaloc: and corbaname: references with the ORB's own parsers and
prints, for each, the type id and every profile: for IIOP the version, host,
port, object key (as text, other bytes as dots, and as hex) and the tagged
components, by tag, name and length, with the bodies of TAG_ORB_TYPE,
TAG_CODE_SETS, TAG_ALTERNATE_IIOP_ADDRESS and TAG_SSL_SEC_TRANS decoded. It
never talks to the network.

Arguments:
  REFERENCE       a reference text; several are numbered in order
  -               read references from standard input, white space between

Options:
  --json          print one JSON array, one object per reference, keys made
                  from the text labels (object_key_hex); default: text
  --field-limit BYTES
                  print at most BYTES of each value, then "... (N bytes)"
                  (default 4096; 0: no limit)
  --help          print this help and exit
  --version       print the version and the commit built from, and exit

Outside text (hosts, keys, type ids, error details) is printed with control
characters escaped (\n, \t, \xHH; a backslash as \\). A profile may hold at
most 64 tagged components, as the ORB allows; a TAG_MULTIPLE_COMPONENTS
profile with more is shown with an error instead of its components.

Exit status:
  0  every reference was decoded and printed
  1  a reference is bad (one line on standard error names it and what is
     wrong, with its offset; nothing on standard output), or standard output
     could not be written (one line says why)
  2  a bad command line (one line on standard error names the bad word)
)HELP";

int fail(const std::string& message, int status) {
  std::cerr << "iorinfo: " << message << std::endl;
  return status;
}

int print_and_close(const std::string& text) {
  std::cout << text;
  const std::string lost = cli::close_standard_output("iorinfo");
  if (lost.empty()) return 0;
  std::cerr << lost << std::endl;
  return exit_bad_reference;
}


std::vector<std::string> words_of(std::istream& in) {
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::size_t limit = iorinfo::default_field_limit;
  std::vector<std::string> references;
  bool from_stdin = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--help" || arg == "-h") {
      return print_and_close(help_text);
    } else if (arg == "--version") {
      return print_and_close(buildinfo::version_line("iorinfo") + "\n");
    } else if (arg == "--field-limit") {
      if (++i == argc) return fail("--field-limit needs a value", exit_usage);
      const std::string value = argv[i];
      unsigned long long bytes = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || bytes > 0xFFFFFFFFull) {
        return fail("--field-limit: " + safetext::quoted(value) + " is not a whole number from 0 to 4294967295", exit_usage);
      }
      limit = bytes == 0 ? safetext::unbounded : static_cast<std::size_t>(bytes);
    } else if (arg == "-") {
      from_stdin = true;
    } else if (arg.rfind("-", 0) == 0) {
      return fail("unknown option " + safetext::quoted(arg) + " (try iorinfo --help)", exit_usage);
    } else {
      references.push_back(arg);
    }
  }
  if (from_stdin) {
    const std::vector<std::string> read = words_of(std::cin);
    references.insert(references.end(), read.begin(), read.end());
    if (read.empty()) return fail("no reference on standard input", exit_bad_reference);
  }
  if (references.empty()) return fail("no reference given (try iorinfo --help)", exit_usage);

  // Every reference is read once to find a bad one before anything is printed, then
  // again to print it: what a reference says is never held for more than one, however
  // many there are.
  for (std::size_t i = 0; i < references.size(); ++i) {
    try {
      (void)iorinfo::describe_reference(references[i]);
    } catch (const iorinfo::BadReference& e) {
      return fail("reference " + std::to_string(i + 1) + " (" + safetext::line(references[i], 40) +
                      ") is bad: " + safetext::line(e.what(), limit),
                  exit_bad_reference);
    }
  }
  iorinfo::ItemPrinter printer(std::cout, json, "reference", limit);
  for (const std::string& reference : references) {
    printer.print(iorinfo::describe_reference(reference));
    if (!std::cout) break;
  }
  printer.finish();
  return print_and_close("");
}
