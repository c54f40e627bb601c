#include "clients/trader_file.h"

#include <cstdio>
#include <memory>

#include "clients/client_failure.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }  // the outcome of closing is ignored
};

constexpr int byte_order_mark[] = {0xEF, 0xBB, 0xBF};
constexpr std::size_t mark_length = sizeof byte_order_mark / sizeof byte_order_mark[0];

bool is_white_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// C0 controls other than white space, and DEL: never part of a reference text, and
// a NUL would end the text the ORB sees.
bool is_control(int c) { return c < 0x20 || c == 0x7F; }

std::string hex_byte(int c) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(c));
  return text;
}

// The bytes of the file, each with its offset. A UTF-8 byte-order mark at the start,
// as some editors save one, is skipped.
class TraderBytes {
 public:
  explicit TraderBytes(std::FILE* file) : file_(file) {
    while (lookahead_count_ < mark_length) {
      const int c = std::fgetc(file_);
      if (c == EOF) break;
      lookahead_[lookahead_count_++] = c;
    }
    bool is_mark = lookahead_count_ == mark_length;
    for (std::size_t i = 0; is_mark && i < mark_length; ++i) is_mark = lookahead_[i] == byte_order_mark[i];
    if (is_mark) next_lookahead_ = next_offset_ = mark_length;
  }

  // The next byte, or EOF; offset() is the offset of the byte returned last.
  int next() {
    offset_ = next_offset_++;
    if (next_lookahead_ < lookahead_count_) return lookahead_[next_lookahead_++];
    return std::fgetc(file_);
  }
  std::size_t offset() const { return offset_; }

 private:
  std::FILE* file_;
  int lookahead_[mark_length] = {};
  std::size_t lookahead_count_ = 0;
  std::size_t next_lookahead_ = 0;
  std::size_t next_offset_ = 0;
  std::size_t offset_ = 0;
};
}  // namespace

std::string read_trader_reference(const char* path) {
  // fopen "r" opens for reading only and never creates the file.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) throw ClientFailure("Trader File Error");
  TraderBytes bytes(file.get());

  int c = bytes.next();
  while (c != EOF && is_white_space(c)) c = bytes.next();

  std::string token;
  while (c != EOF && !is_white_space(c)) {
    if (is_control(c)) {
      throw ClientFailure(std::string("Trader File Error: the reference in ") + path + " holds the control byte " +
                          hex_byte(c) + " at offset " + std::to_string(bytes.offset()));
    }
    if (token.size() == max_reference_length) {
      throw ClientFailure(std::string("Trader File Error: the reference in ") + path + " is longer than " +
                          std::to_string(max_reference_length) + " characters");
    }
    token.push_back(static_cast<char>(c));
    c = bytes.next();
  }
  if (token.empty()) throw ClientFailure(std::string("Trader File Error: ") + path + " holds no reference");
  return token;
}
