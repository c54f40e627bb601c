// The trader file: "Trader.txt" in the working folder, opened read-only and never
// created. Its first whitespace-delimited token (at most 527 characters) is the
// stringified reference of the GAT component; anything after it is ignored. A UTF-8
// byte-order mark at the start of the file is skipped.
#pragma once

#include <string>

constexpr const char* trader_file_name = "Trader.txt";
constexpr std::size_t max_reference_length = 527;

// The first token of `path`. Raises ClientFailure "Trader File Error" when the file
// cannot be opened, and a "Trader File Error: ..." naming the fault when it holds no
// token, one longer than the limit, or one holding a control byte (named with its
// offset in the file): a cut reference is never used.
std::string read_trader_reference(const char* path = trader_file_name);
