// CDR streams (CORBA 3, chapter 9, Common Data Representation).
//
// Rules implemented here:
// - Every primitive is aligned to its own size (octet 1, short 2, long/float 4,
//   long long/double 8), relative to the first byte of the stream, which is the
//   start of the GIOP message or of the encapsulation being read or written.
// - Both byte orders: a writer uses the order it was built with; a reader uses the
//   order the sender flagged and swaps when it differs from the host's.
// - A string is an unsigned long length that counts the terminating NUL, then the
//   characters and the NUL. A boolean is one octet, 0 or 1 when we write it, and read
//   as the octet it is (a peer's 2 reaches the caller as 2).
// - An encapsulation is an octet sequence whose first octet is its byte order.
//
// The reader never reads outside its buffer: every read checks what remains and a
// short buffer, a string without its NUL or a count that cannot fit raise CORBA_MARSHAL with a detail naming the value and the offset.
// `check_length` is the length check that sequence readers ask before allocating.
//
// An ORBostream built on a std::ostream renders the same writes as text instead, and
// an ORBistream built on a std::istream reads text tokens: both hand every value to
// the text printer (text_printer.h), the printed form's one home.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "orb/wire/limits.h"
#include "orb/wire/strings.h"
#include "orb/wire/types.h"

namespace orb {
class TextPrinter;  // the printed form of a text ORBostream (text_printer.h)
class TextScanner;  // and of a text ORBistream
constexpr bool host_little_endian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}  // namespace orb

class ORBostream {
 public:
  // Binary CDR in the given byte order.
  explicit ORBostream(bool little_endian = orb::host_little_endian);
  // Text rendering onto `text`, which must outlive the stream.
  explicit ORBostream(std::ostream& text);
  virtual ~ORBostream();
  ORBostream(const ORBostream&) = delete;
  ORBostream& operator=(const ORBostream&) = delete;

  bool is_text() const { return printer_ != nullptr; }
  bool little_endian() const { return little_endian_; }

  ORBostream& operator<<(CORBA_Short v);
  ORBostream& operator<<(CORBA_UShort v);
  ORBostream& operator<<(CORBA_Long v);
  ORBostream& operator<<(CORBA_ULong v);
  ORBostream& operator<<(CORBA_LongLong v);
  ORBostream& operator<<(CORBA_ULongLong v);
  ORBostream& operator<<(CORBA_Float v);
  ORBostream& operator<<(CORBA_Double v);
  ORBostream& operator<<(CORBA_Char v);
  // One octet: a boolean or an octet (they share CORBA_Octet's type).
  ORBostream& operator<<(CORBA_Octet v);
  // A C++ bool goes out as an IDL boolean, never widened to a long.
  ORBostream& operator<<(bool v) { return *this << static_cast<CORBA_Octet>(v ? 1 : 0); }
  // A string; null is written as the empty string.
  ORBostream& operator<<(const char* s);
  ORBostream& operator<<(const std::string& s) { return *this << s.c_str(); }
  ORBostream& operator<<(ORBostream& (*manipulator)(ORBostream&)) { return manipulator(*this); }

  // Bulk writes of n elements, aligned once: the transfer of sequences of primitives.
  void write_array(const CORBA_Short* v, CORBA_ULong n);
  void write_array(const CORBA_Long* v, CORBA_ULong n);
  void write_array(const CORBA_ULong* v, CORBA_ULong n);
  void write_array(const CORBA_LongLong* v, CORBA_ULong n);
  void write_array(const CORBA_Float* v, CORBA_ULong n);
  void write_array(const CORBA_Double* v, CORBA_ULong n);
  void write_octets(const CORBA_Octet* v, CORBA_ULong n);
  void write_booleans(const CORBA_Boolean* v, CORBA_ULong n) { write_octets(v, n); }

  // An encapsulation: `inner` (a binary stream) as an octet sequence. `inner` begins
  // with its own byte-order octet, so that its alignment counts from that octet.
  void write_encapsulation(const ORBostream& inner);

  // Ends a text line and flushes the text stream; no effect on a binary stream.
  void end_line();

  // Binary access, for the message layer.
  void align(std::size_t boundary);
  const unsigned char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  // Overwrites an unsigned long already written at `offset` (a message size, say).
  void patch_ulong(std::size_t offset, CORBA_ULong v);
  // Appends n uninitialised bytes and returns where they start.
  unsigned char* grow(std::size_t n);
  // Drops everything from `size` on.
  void truncate(std::size_t size);

 private:
  template <class T>
  void put(T v);
  template <class T>
  void put_array(const T* v, CORBA_ULong n);
  void reserve(std::size_t capacity);

  std::unique_ptr<unsigned char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool little_endian_;
  std::unique_ptr<orb::TextPrinter> printer_;
};

// Ends a line of a text ORBostream (and flushes); a no-op on a binary stream.
ORBostream& endl(ORBostream& out);

class ORBistream {
 public:
  // Reads CDR from the `size` bytes at `data`, which must outlive the stream, in the
  // sender's byte order; alignment is relative to `data`.
  ORBistream(const unsigned char* data, std::size_t size, bool little_endian);
  // An empty stream whose bytes a derived stream provides as they arrive (see fetch).
  explicit ORBistream(bool little_endian);
  // Reads whitespace-separated text tokens from `text` (used to read a reference as
  // its stringified form).
  explicit ORBistream(std::istream& text);
  virtual ~ORBistream();
  ORBistream(const ORBistream&) = delete;
  ORBistream& operator=(const ORBistream&) = delete;

  bool is_text() const { return scanner_ != nullptr; }
  bool little_endian() const { return little_endian_; }
  void little_endian(bool value) { little_endian_ = value; }

  ORBistream& operator>>(CORBA_Short& v);
  ORBistream& operator>>(CORBA_UShort& v);
  ORBistream& operator>>(CORBA_Long& v);
  ORBistream& operator>>(CORBA_ULong& v);
  ORBistream& operator>>(CORBA_LongLong& v);
  ORBistream& operator>>(CORBA_ULongLong& v);
  ORBistream& operator>>(CORBA_Float& v);
  ORBistream& operator>>(CORBA_Double& v);
  ORBistream& operator>>(CORBA_Char& v);
  // A boolean: the octet as it is, unchecked.
  ORBistream& operator>>(CORBA_Boolean& v);
  // A string into a plain pointer: the pointer receives a new string from
  // CORBA::string_alloc that the caller owns; its old value is not freed.
  ORBistream& operator>>(char*& s);
  // A string into a holder: the old string is freed and the new one adopted.
  ORBistream& operator>>(CORBA_String_var& s);

  CORBA_Octet read_octet();
  std::string read_string();
  void read_array(CORBA_Short* v, CORBA_ULong n);
  void read_array(CORBA_Long* v, CORBA_ULong n);
  void read_array(CORBA_ULong* v, CORBA_ULong n);
  void read_array(CORBA_LongLong* v, CORBA_ULong n);
  void read_array(CORBA_Float* v, CORBA_ULong n);
  void read_array(CORBA_Double* v, CORBA_ULong n);
  void read_octets(CORBA_Octet* v, CORBA_ULong n);
  // Octets that must each be 0 or 1.
  void read_booleans(CORBA_Boolean* v, CORBA_ULong n);

  // The length check: true when `count` elements of at least `element_size` bytes
  // each (after aligning to the element, at most to 4) can still follow in this
  // stream. A text stream always answers true.
  bool check_length(CORBA_ULong count, std::size_t element_size) const;

  // The limits this reader is held to: a reply's are its ORB's, others the defaults.
  const orb::Limits& limits() const { return limits_ != nullptr ? *limits_ : orb::default_limits(); }
  // Charges `count` items of `item_size` bytes in memory to the decode budget of the
  // message this stream reads (shared with the encapsulations read from it); raises
  // CORBA_IMP_LIMIT once that is spent. Call it before allocating.
  void charge(std::size_t count, std::size_t item_size, const char* what);

  // An encapsulation (octet sequence) as a stream of its own over the same bytes,
  // in the byte order its first octet gives, held to the same limits and budget; this
  // stream moves past it.
  ORBistream read_encapsulation();
  // A text token (text streams only).
  std::string read_token();
  // The next `n` bytes, contiguous, valid as long as this stream (binary streams only).
  const unsigned char* next_bytes(std::size_t n, const char* what);

  // Waits for what has not arrived yet of the message this stream reads, and drops
  // whatever of it was not read: a reply counts only once all of it is there, however
  // it was decoded on the way. Raises as a read does when the rest cannot come (the
  // size, fragment and time bounds hold). A stream read from memory is whole already.
  virtual void read_to_end() {}

  // Offsets count from the start of the stream (a GIOP message, an encapsulation).
  void align(std::size_t boundary);
  std::size_t position() const { return origin_ + pos_; }
  void seek(std::size_t position);
  // Bytes from the position to the end of the stream; for a stream still arriving
  // without a known end, to the bound it may not exceed.
  std::size_t remaining() const { return end_ - position(); }
  // The bytes held in memory, from offset window_origin(). A stream read from memory
  // holds all of them, from offset 0.
  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t window_origin() const { return origin_; }

  ORBistream(ORBistream&& other) noexcept;

 protected:
  // For streams whose bytes arrive while they are read (a large reply still on its
  // connection). Such a stream holds a window of its bytes: `window` holds offsets
  // [origin, origin + size), and reading goes on at `origin`.
  void set_window(const unsigned char* window, std::size_t size, std::size_t origin);
  // The stream ends at offset `end` at the latest (exactly there once that is known).
  void set_end(std::size_t end) { end_ = end; }
  // Bytes of the window not read yet, from the position.
  const unsigned char* unread() const { return data_ + pos_; }
  std::size_t unread_size() const { return size_ - pos_; }
  // Makes up to `n` bytes from the position readable in the window (set_window),
  // fewer only where the stream ends. A stream read from memory has nothing to add.
  virtual void fetch(std::size_t n);
  // Moves the `n` bytes after the window straight into `destination` (a bulk array
  // read) and leaves the window empty after them. By default through fetch.
  virtual void fetch_into(unsigned char* destination, std::size_t n);
  // For a reply: its ORB's limits, which must outlive the stream.
  void limit_to(const orb::Limits& limits) { limits_ = &limits; }

 private:
  template <class T>
  T get(const char* what);
  template <class T>
  void get_array(T* v, CORBA_ULong n, const char* what);
  const unsigned char* take(std::size_t n, const char* what);
  [[noreturn]] void fail(const std::string& what) const;

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;     // into data_
  std::size_t origin_ = 0;  // the offset of data_[0]
  std::size_t end_ = 0;
  bool little_endian_ = orb::host_little_endian;
  std::unique_ptr<orb::TextScanner> scanner_;
  const orb::Limits* limits_ = nullptr;
  std::shared_ptr<orb::DecodeBudget> budget_;  // made on the first charge
};

