// CDR output and input streams; their text form is the text printer's.
//
// Design notes:
// - The output buffer grows geometrically; bulk arrays in the stream's byte order are
//   one memcpy, so large sequences cost little more than copying their bytes.
// - The reader checks what remains before every access and never allocates on a
//   count it has not checked against the bytes left in the stream.
// - A string of length 0 is read as the empty string: CDR requires the NUL to be
//   counted, but some ORBs send 0 for "", and refusing it gains nothing.
#include "orb/wire/cdr.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "orb/wire/exceptions.h"
#include "orb/wire/text_printer.h"

namespace {
// Copies the value into an unsigned integer of the same width, swaps that and copies it back, so a
// float or double is swapped by its bytes and not converted. An unsigned long of 0x00000001 comes
// back as 0x01000000; a one-byte value is returned as it is.
template <class T>
T byte_swapped(T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (sizeof(T) == 1) {
    return v;
  } else if constexpr (sizeof(T) == 2) {
    std::uint16_t u;
    std::memcpy(&u, &v, 2);
    u = __builtin_bswap16(u);
    std::memcpy(&v, &u, 2);
    return v;
  } else if constexpr (sizeof(T) == 4) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    u = __builtin_bswap32(u);
    std::memcpy(&v, &u, 4);
    return v;
  } else {
    static_assert(sizeof(T) == 8);
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    u = __builtin_bswap64(u);
    std::memcpy(&v, &u, 8);
    return v;
  }
}

std::size_t padding_for(std::size_t position, std::size_t boundary) {
  // The outer modulo turns a full boundary into 0 for a position already aligned. With boundary 4,
  // position 5 gives (4 - 1) % 4 = 3 and position 8 gives 4 % 4 = 0. A boundary of 0 or 1 is
  // answered first, which also avoids a division by zero.
  return boundary <= 1 ? 0 : (boundary - position % boundary) % boundary;
}

// The padding the length check allows for before the first of `size`-byte elements.
// Only the size is known, not the type: 8 bytes may be a double (8-aligned) or two
// unsigned longs (4-aligned). The check takes the smaller alignment so that it never
// refuses a count that fits; the element reads still check every byte they take.
std::size_t alignment_of_element(std::size_t size) {
  // Sizes 8 and 12 give 4, size 6 gives 2 and size 3 gives 1.
  if (size % 4 == 0) {
    return 4;
  }
  return size % 2 == 0 ? 2 : 1;
}

std::string offset_text(std::size_t offset) { return " at offset " + std::to_string(offset); }
}  // namespace

// ---------------------------------------------------------------------------------------
// ORBostream

ORBostream::ORBostream(bool little_endian) : little_endian_(little_endian) {}

// A non-null printer_ is what marks a text stream; the binary buffer then stays unused.
ORBostream::ORBostream(std::ostream& text)
    : little_endian_(orb::host_little_endian), printer_(std::make_unique<orb::TextPrinter>(text)) {}

ORBostream::~ORBostream() = default;

void ORBostream::reserve(std::size_t capacity) {
  if (capacity <= capacity_) {
    return;
  }
  // Doubling keeps many small writes from copying the buffer each time, and a larger request is
  // met exactly: from 256 bytes, a need for 300 gives 512 and a need for 2000 gives 2000.
  const std::size_t new_capacity = std::max({capacity, capacity_ * 2, std::size_t{256}});
  auto bigger = std::make_unique<unsigned char[]>(new_capacity);
  if (size_ != 0) {
    std::memcpy(bigger.get(), data_.get(), size_);
  }
  // The old buffer is freed here, so a pointer into it taken before a write must not be used
  // afterwards.
  data_ = std::move(bigger);
  capacity_ = new_capacity;
}

// Extends the written part by `n` bytes and returns where they start. They count as written at
// once, so the caller must fill them all, and before the next growth, which may move the buffer.
unsigned char* ORBostream::grow(std::size_t n) {
  if (printer_) {
    throw CORBA_BAD_INV_ORDER("ORBostream: binary access to a text stream");
  }
  reserve(size_ + n);
  unsigned char* start = data_.get() + size_;
  size_ += n;
  return start;
}

void ORBostream::align(std::size_t boundary) {
  if (printer_) {
    return;
  }
  // Padding is counted from the start of this stream's buffer, not from a memory address.
  const std::size_t padding = padding_for(size_, boundary);
  if (padding != 0) {
    // The zeros are written explicitly because after truncate the buffer can still hold bytes of
    // earlier output.
    std::memset(grow(padding), 0, padding);
  }
}

void ORBostream::truncate(std::size_t size) {
  if (size < size_) {
    // Only the size shrinks; the capacity stays for later writes, and a size beyond what is
    // written changes nothing.
    size_ = size;
  }
}

void ORBostream::patch_ulong(std::size_t offset, CORBA_ULong v) {
  // The offset is compared first so that the subtraction cannot wrap. With 10 bytes written,
  // offset 6 is accepted and offset 7 is refused, as only 3 bytes follow it.
  if (printer_ || offset > size_ || size_ - offset < sizeof v) {
    throw CORBA_INTERNAL("ORBostream: patch of an unsigned long" + offset_text(offset) + " outside the " +
                         std::to_string(size_) + " bytes written");
  }
  if (little_endian_ != orb::host_little_endian) {
    v = byte_swapped(v);
  }
  // Overwrites bytes already written and leaves the size alone. The offset is used as given, with
  // no alignment, so it must be that of the value itself, after any padding.
  std::memcpy(data_.get() + offset, &v, sizeof v);
}

template <class T>
void ORBostream::put(T v) {
  if (printer_) {
    printer_->print(v);
    return;
  }
  // Padding must come before the space for the value: a long after a single octet gets 3 zero
  // bytes and occupies offsets 4 to 7.
  align(sizeof(T));
  if (little_endian_ != orb::host_little_endian) {
    v = byte_swapped(v);
  }
  std::memcpy(grow(sizeof(T)), &v, sizeof(T));
}

template <class T>
void ORBostream::put_array(const T* v, CORBA_ULong n) {
  if (printer_) {
    for (CORBA_ULong i = 0; i < n; ++i) {
      put(v[i]);
    }
    return;
  }
  // An empty array writes nothing, not even padding; get_array skips nothing for one either, and
  // the two must agree or later values would be read from the wrong offset.
  if (n == 0) {
    return;
  }
  // Only the first element needs aligning: each element is as long as its alignment, so the others
  // follow on aligned offsets.
  align(sizeof(T));
  // Widened before the multiplication, since a 32-bit product would wrap: 600,000,000 doubles take
  // 4,800,000,000 bytes.
  unsigned char* out = grow(static_cast<std::size_t>(n) * sizeof(T));
  if (little_endian_ == orb::host_little_endian) {
    std::memcpy(out, v, static_cast<std::size_t>(n) * sizeof(T));
  } else {
    for (CORBA_ULong i = 0; i < n; ++i) {
      // Swapped in a copy, as the caller's array is const.
      const T swapped = byte_swapped(v[i]);
      std::memcpy(out + static_cast<std::size_t>(i) * sizeof(T), &swapped, sizeof(T));
    }
  }
}

ORBostream& ORBostream::operator<<(CORBA_Short v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_UShort v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_Long v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_ULong v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_LongLong v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_ULongLong v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_Float v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_Double v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_Char v) { put(v); return *this; }
ORBostream& ORBostream::operator<<(CORBA_Octet v) { put(v); return *this; }

ORBostream& ORBostream::operator<<(const char* s) {
  const std::size_t length = s == nullptr ? 0 : std::strlen(s);
  if (printer_) {
    printer_->print(std::string_view(s == nullptr ? "" : s, length));
    return *this;
  }
  // The count written includes the NUL and must fit in 32 bits, so the longest string accepted has
  // 0xFFFFFFFE characters.
  if (length >= 0xFFFFFFFFu) {
    throw CORBA_IMP_LIMIT("ORBostream: string of " + std::to_string(length) + " characters is too long for CDR");
  }
  // "abc" is written as the count 4, then the three characters and a NUL; a null pointer is
  // written like "", as the count 1 and a NUL.
  put(static_cast<CORBA_ULong>(length + 1));
  unsigned char* out = grow(length + 1);
  if (length != 0) {
    std::memcpy(out, s, length);
  }
  out[length] = '\0';
  return *this;
}

// These write the elements alone. For a sequence the caller writes the count first.
void ORBostream::write_array(const CORBA_Short* v, CORBA_ULong n) { put_array(v, n); }
void ORBostream::write_array(const CORBA_Long* v, CORBA_ULong n) { put_array(v, n); }
void ORBostream::write_array(const CORBA_ULong* v, CORBA_ULong n) { put_array(v, n); }
void ORBostream::write_array(const CORBA_LongLong* v, CORBA_ULong n) { put_array(v, n); }
void ORBostream::write_array(const CORBA_Float* v, CORBA_ULong n) { put_array(v, n); }
void ORBostream::write_array(const CORBA_Double* v, CORBA_ULong n) { put_array(v, n); }
void ORBostream::write_octets(const CORBA_Octet* v, CORBA_ULong n) { put_array(v, n); }

// Writes the inner stream's bytes as an octet sequence, unswapped, so both streams may differ in
// byte order. No byte-order octet is added here: the inner stream must already begin with one,
// since read_encapsulation takes the first byte for it.
void ORBostream::write_encapsulation(const ORBostream& inner) {
  if (inner.is_text()) {
    throw CORBA_BAD_PARAM("ORBostream: an encapsulation must be a binary stream");
  }
  if (inner.size() >= 0xFFFFFFFFu) {
    throw CORBA_IMP_LIMIT("ORBostream: encapsulation of " + std::to_string(inner.size()) + " bytes is too long");
  }
  const auto n = static_cast<CORBA_ULong>(inner.size());
  // A text stream gets the octets without their count.
  if (!printer_) {
    put(n);
  }
  put_array(inner.data(), n);
}

void ORBostream::end_line() {
  if (printer_) {
    printer_->end_line();
  }
}

ORBostream& endl(ORBostream& out) {
  out.end_line();
  return out;
}

// ---------------------------------------------------------------------------------------
// ORBistream

ORBistream::ORBistream(const unsigned char* data, std::size_t size, bool little_endian)
    : data_(data), size_(size), end_(size), little_endian_(little_endian) {}

ORBistream::ORBistream(bool little_endian) : little_endian_(little_endian) {}

ORBistream::ORBistream(std::istream& text) : scanner_(std::make_unique<orb::TextScanner>(text)) {}

ORBistream::~ORBistream() = default;

ORBistream::ORBistream(ORBistream&& other) noexcept
    : data_(other.data_),
      size_(other.size_),
      pos_(other.pos_),
      origin_(other.origin_),
      end_(other.end_),
      little_endian_(other.little_endian_),
      scanner_(std::move(other.scanner_)),
      limits_(other.limits_),
      budget_(std::move(other.budget_)) {
  // The source is left as an empty stream, so that it no longer reads from the bytes the new
  // stream has taken over.
  other.data_ = nullptr;
  other.size_ = 0;
  other.pos_ = 0;
  other.origin_ = 0;
  other.end_ = 0;
}

// Makes `window` the bytes at hand, with its first byte at offset `origin` of the whole stream.
// Positions, and so alignment, go on counting from the stream's start: 4 bytes into a window with
// origin 4096 is offset 4100. The bytes are not copied and must stay in place while they are read;
// end_ is not changed.
void ORBistream::set_window(const unsigned char* window, std::size_t size, std::size_t origin) {
  data_ = window;
  size_ = size;
  pos_ = 0;
  origin_ = origin;
}

// Brings in nothing, so callers test unread_size() again after the call instead of assuming that
// the bytes came.
void ORBistream::fetch(std::size_t /*n*/) {}

void ORBistream::fetch_into(unsigned char* destination, std::size_t n) {
  // Going through take moves the position on and reports a shortage as CORBA_MARSHAL.
  std::memcpy(destination, take(n, "bytes"), n);
}

// Does not return; callers carry on after it as though their check had passed.
void ORBistream::fail(const std::string& what) const { throw CORBA_MARSHAL(what); }

void ORBistream::align(std::size_t boundary) {
  if (scanner_) {
    return;
  }
  // Aligning at the very end is harmless (an empty body after a header, say); the next
  // read then fails on its own length check.
  const std::size_t padding = std::min(padding_for(position(), boundary), remaining());
  // The padding may reach past the window, so more bytes are asked for first.
  if (padding > unread_size()) {
    fetch(padding);
  }
  // Limited to what is really at hand, so that pos_ cannot pass the end of the window.
  pos_ += std::min(padding, unread_size());
}

void ORBistream::seek(std::size_t position) {
  if (position > end_) {
    fail("seek to offset " + std::to_string(position) + " beyond the " + std::to_string(end_) + "-byte buffer");
  }
  if (position < origin_) {
    fail("seek back to offset " + std::to_string(position) + " of a stream read on from offset " +
         std::to_string(origin_));
  }
  // For a window of 100 bytes from offset 400, a seek to 450 sets pos_ to 50, and one to 500
  // stands at the window's end. Offset 390 was refused above, as those bytes are gone.
  if (position - origin_ <= size_) {
    pos_ = position - origin_;
  } else {
    // The target lies beyond the window and so ahead of the current position: the difference
    // cannot wrap, and take fetches the bytes being skipped.
    take(position - this->position(), "skipped bytes");
  }
}

// Returns a pointer to the next `n` bytes and moves past them, without aligning. The pointer leads
// into the window, so it should be used before another read, which may replace the window.
const unsigned char* ORBistream::take(std::size_t n, const char* what) {
  if (n > unread_size()) {
    fetch(n);
  }
  if (n > unread_size()) {
    fail(std::string("reading ") + what + offset_text(position()) + ": " + std::to_string(n) + " bytes needed, " +
         std::to_string(unread_size()) + " remain");
  }
  // Computed only after the fetch, which may have changed data_ and pos_.
  const unsigned char* start = data_ + pos_;
  pos_ += n;
  return start;
}

const unsigned char* ORBistream::next_bytes(std::size_t n, const char* what) {
  if (scanner_) {
    throw CORBA_BAD_INV_ORDER("ORBistream: bytes read from a text stream");
  }
  return take(n, what);
}

// Tells whether `count` elements of at least `element_size` bytes can still follow, without moving
// the position. Meant to be asked before storage is sized by a received count.
bool ORBistream::check_length(CORBA_ULong count, std::size_t element_size) const {
  if (scanner_ || count == 0 || element_size == 0) {
    return true;
  }
  const std::size_t start = position() + padding_for(position(), alignment_of_element(element_size));
  // Padding can carry start past the end, and the subtraction below would then wrap.
  if (start >= end_) {
    return false;
  }
  // Division rather than count * element_size: the product could overflow.
  return count <= (end_ - start) / element_size;
}

void ORBistream::charge(std::size_t count, std::size_t item_size, const char* what) {
  if (scanner_) {
    return;  // text is the program's own input, not a peer's
  }
  // Created at the first charge and then kept, so that all charges on this stream add up against
  // one allowance.
  if (!budget_) {
    // The message's size, or while it still arrives the most it may come to.
    budget_ = std::make_shared<orb::DecodeBudget>(limits(), end_);
  }
  budget_->charge(count, item_size, what);
}

std::string ORBistream::read_token() {
  if (!scanner_) {
    throw CORBA_BAD_INV_ORDER("ORBistream: text token read from a binary stream");
  }
  return scanner_->token();
}

template <class T>
T ORBistream::get(const char* what) {
  if (scanner_) {
    T v;
    scanner_->scan(v);
    return v;
  }
  align(sizeof(T));
  T v;
  // Copied rather than read through a cast pointer: the value is aligned within the stream, but
  // not necessarily in memory.
  std::memcpy(&v, take(sizeof(T), what), sizeof(T));
  return little_endian_ == orb::host_little_endian ? v : byte_swapped(v);
}

template <class T>
void ORBistream::get_array(T* v, CORBA_ULong n, const char* what) {
  if (scanner_) {
    for (CORBA_ULong i = 0; i < n; ++i) {
      v[i] = get<T>(what);
    }
    return;
  }
  if (n == 0) {
    return;
  }
  // Tested before anything is consumed, so an impossible count fails with the position unmoved.
  if (!check_length(n, sizeof(T))) {
    fail("array of " + std::to_string(n) + " " + what + offset_text(position()) + " needs " +
         std::to_string(static_cast<std::size_t>(n) * sizeof(T)) + " bytes, " + std::to_string(remaining()) +
         " remain");
  }
  align(sizeof(T));
  // What the window holds is copied; the rest of a large array may go straight from
  // where the stream's bytes come from into the array.
  auto* out = reinterpret_cast<unsigned char*>(v);
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
  // For 1000 longs with 1500 bytes in the window, 1500 are copied here and fetch_into supplies the
  // other 2500.
  const std::size_t held = std::min(bytes, unread_size());
  std::memcpy(out, take(held, what), held);
  if (held < bytes) {
    fetch_into(out + held, bytes - held);
  }
  // Swapping waits until all bytes are in place, because the two copies may meet in the middle of
  // an element.
  if (little_endian_ != orb::host_little_endian) {
    for (CORBA_ULong i = 0; i < n; ++i) {
      v[i] = byte_swapped(v[i]);
    }
  }
}

ORBistream& ORBistream::operator>>(CORBA_Short& v) { v = get<CORBA_Short>("short"); return *this; }
ORBistream& ORBistream::operator>>(CORBA_UShort& v) { v = get<CORBA_UShort>("unsigned short"); return *this; }
ORBistream& ORBistream::operator>>(CORBA_Long& v) { v = get<CORBA_Long>("long"); return *this; }
ORBistream& ORBistream::operator>>(CORBA_ULong& v) { v = get<CORBA_ULong>("unsigned long"); return *this; }
ORBistream& ORBistream::operator>>(CORBA_LongLong& v) { v = get<CORBA_LongLong>("long long"); return *this; }
ORBistream& ORBistream::operator>>(CORBA_ULongLong& v) {
  v = get<CORBA_ULongLong>("unsigned long long");
  return *this;
}
ORBistream& ORBistream::operator>>(CORBA_Float& v) { v = get<CORBA_Float>("float"); return *this; }
ORBistream& ORBistream::operator>>(CORBA_Double& v) { v = get<CORBA_Double>("double"); return *this; }
ORBistream& ORBistream::operator>>(CORBA_Char& v) { v = get<CORBA_Char>("char"); return *this; }

// A boolean is read as the octet it is: the contract's callers test it against 1 or
// against 0 themselves, so a peer's 2 is theirs to judge, not a marshalling fault.
ORBistream& ORBistream::operator>>(CORBA_Boolean& v) {
  v = get<CORBA_Octet>("boolean");
  return *this;
}

CORBA_Octet ORBistream::read_octet() { return get<CORBA_Octet>("octet"); }

namespace {
// The characters of the next CDR string, checked: the length fits in what remains,
// the last byte is the NUL and there is no NUL before it. Points into the stream.
std::string_view next_string(ORBistream& in) {
  CORBA_ULong length = 0;
  in >> length;
  // Taken after the length, so start - 4 in the messages below is the offset of the length itself.
  const std::size_t start = in.position();
  if (length == 0) {
    return {};
  }
  // Refused here, before next_bytes could ask for that many bytes to be fetched.
  if (length > in.remaining()) {
    throw CORBA_MARSHAL("string length " + std::to_string(length) + offset_text(start - 4) + " exceeds the " +
                        std::to_string(in.remaining()) + " bytes that remain");
  }
  const char* chars = reinterpret_cast<const char*>(in.next_bytes(length, "string"));
  if (chars[length - 1] != '\0') {
    throw CORBA_MARSHAL("string of length " + std::to_string(length) + offset_text(start - 4) +
                        " does not end with a NUL");
  }
  // Code that reads the result as a C string would stop at such a NUL and see less than was sent.
  // For length 1, the empty string, no bytes are searched.
  if (std::memchr(chars, '\0', length - 1) != nullptr) {
    throw CORBA_MARSHAL("string of length " + std::to_string(length) + offset_text(start - 4) +
                        " holds a NUL before its end");
  }
  return std::string_view(chars, length - 1);
}

// Makes a NUL-terminated copy from CORBA::string_alloc, which the receiver frees with
// CORBA::string_free.
char* to_orb_string(std::string_view chars) {
  char* s = CORBA::string_alloc(static_cast<CORBA_ULong>(chars.size()));
  if (!chars.empty()) {
    std::memcpy(s, chars.data(), chars.size());
  }
  s[chars.size()] = '\0';
  return s;
}
}  // namespace

std::string ORBistream::read_string() {
  if (scanner_) {
    return read_token();
  }
  // Copied at once, as the view points into the stream's window.
  return std::string(next_string(*this));
}

// Stores a new string that the caller owns. The pointer `s` held before is overwritten without
// being freed.
ORBistream& ORBistream::operator>>(char*& s) {
  if (scanner_) {
    s = to_orb_string(read_token());
  } else {
    s = to_orb_string(next_string(*this));
  }
  return *this;
}

ORBistream& ORBistream::operator>>(CORBA_String_var& s) {
  char* read = nullptr;
  *this >> read;
  // Assigning a char* hands the string over to the String_var. Reading into a plain pointer first
  // means a failed read leaves `s` as it was.
  s = read;
  return *this;
}

// These read no count: the caller has read it already and provides room for `n` elements.
void ORBistream::read_array(CORBA_Short* v, CORBA_ULong n) { get_array(v, n, "short"); }
void ORBistream::read_array(CORBA_Long* v, CORBA_ULong n) { get_array(v, n, "long"); }
void ORBistream::read_array(CORBA_ULong* v, CORBA_ULong n) { get_array(v, n, "unsigned long"); }
void ORBistream::read_array(CORBA_LongLong* v, CORBA_ULong n) { get_array(v, n, "long long"); }
void ORBistream::read_array(CORBA_Float* v, CORBA_ULong n) { get_array(v, n, "float"); }
void ORBistream::read_array(CORBA_Double* v, CORBA_ULong n) { get_array(v, n, "double"); }
void ORBistream::read_octets(CORBA_Octet* v, CORBA_ULong n) { get_array(v, n, "octet"); }

void ORBistream::read_booleans(CORBA_Boolean* v, CORBA_ULong n) { get_array(v, n, "boolean"); }

ORBistream ORBistream::read_encapsulation() {
  if (scanner_) {
    throw CORBA_BAD_INV_ORDER("ORBistream: encapsulation read from a text stream");
  }
  CORBA_ULong length = 0;
  *this >> length;
  const std::size_t start = position();
  if (length > remaining()) {
    fail("encapsulation length " + std::to_string(length) + offset_text(start - 4) + " exceeds the " +
         std::to_string(remaining()) + " bytes that remain");
  }
  // Even an encapsulation without contents needs its first octet, which bytes[0] below reads.
  if (length == 0) {
    fail("empty encapsulation" + offset_text(start - 4) + " has no byte-order octet");
  }
  const unsigned char* bytes = take(length, "encapsulation");
  const CORBA_Octet byte_order = bytes[0];
  if (byte_order > 1) {
    fail("encapsulation byte order " + std::to_string(byte_order) + offset_text(start) + " is neither 0 nor 1");
  }
  // The inner stream reads the same bytes in place, so it must be used while they are still there.
  // Its offsets start at the byte-order octet, which is what its alignment counts from.
  ORBistream inner(bytes, length, byte_order == 1);
  // Past the byte-order octet: an unsigned long that comes first is then read from offset 4, after
  // 3 bytes of padding.
  inner.pos_ = 1;
  inner.limits_ = limits_;
  // Created before it is shared, so that this stream and its encapsulations, however deeply
  // nested, draw on one allowance; otherwise each could start with a full one.
  if (!budget_) {
    budget_ = std::make_shared<orb::DecodeBudget>(limits(), end_);
  }
  inner.budget_ = budget_;
  return inner;
}
