// The contract's unbounded sequences, one design in three families (fixed,
// constructed, pointer; see sequence_elements.h for what differs per element).
//
// A sequence holds, in this order: the element buffer (null while the capacity is
// 0), `length`, `maximum` (the capacity), a reference count (1 after construction,
// lowered by _release) and the `release` flag (the sequence owns its buffer and, in
// the pointer family, what the buffer points to).
//
// Transfer: the length as unsigned long, then the fixed family's elements in one bulk
// array, the other families' one element at a time. A received count is checked
// against what the stream can still hold before anything of the sequence changes
// (CORBA_MARSHAL otherwise); a larger count replaces the buffer, a smaller one reuses
// it. Indexing at or past the length throws CORBA_BAD_PARAM.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "gatstubs/sequence_elements.h"
#include "gatstubs/text_output.h"
#include "gatstubs/types.h"
#include "orb/corba.h"
#include "orb/wire/holder.h"
#include "orb/wire/bulk_storage.h"

namespace gat {
// `Variant` tells apart sequence classes the contract declares separately over the
// same element type.
template <class Traits, int Variant = 0>
class Sequence {
 public:
  using Element = typename Traits::Element;
  static constexpr SequenceFamily family = Traits::family;
  static constexpr bool pointer_family = family == SequenceFamily::pointer;
  // The pointer family hands out the string or proxy pointer itself.
  using Reference = std::conditional_t<pointer_family, Element, Element&>;
  using ConstReference = std::conditional_t<pointer_family, Element, const Element&>;

  explicit Sequence(CORBA_ULong capacity = 0)
      : buffer_(capacity != 0 ? allocbuf(capacity) : nullptr), maximum_(capacity) {}
  // Takes the caller's buffer as it is, without copying; with `release` 0 the buffer
  // stays the caller's and is never freed here.
  Sequence(CORBA_ULong capacity, CORBA_ULong length, Element* buffer, CORBA_Boolean release = 0)
      : buffer_(buffer), length_(length), maximum_(capacity), release_(release) {}
  Sequence(const Sequence& other)
      : buffer_(other.maximum_ != 0 ? allocbuf(other.maximum_) : nullptr),
        length_(other.length_),
        maximum_(other.maximum_) {
    copy_elements(other.buffer_, length_, buffer_);
  }
  ~Sequence() {
    if (release_) dispose_buffer();
  }

  Sequence& operator=(const Sequence& other) {
    if (this == &other) return *this;
    if constexpr (pointer_family) {
      // The copies are made before anything is freed, so a failure leaves this intact.
      Element* copy = other.maximum_ != 0 ? allocbuf(other.maximum_) : nullptr;
      copy_elements(other.buffer_, other.length_, copy);
      if (release_) dispose_buffer();
      buffer_ = copy;
      release_ = 1;
      maximum_ = other.maximum_;
    } else if (other.length_ > length_ && other.length_ > maximum_) {
      replace_buffer(allocbuf(other.maximum_), other.maximum_);
    }
    length_ = other.length_;
    if constexpr (!pointer_family) copy_elements(other.buffer_, length_, buffer_);
    return *this;
  }

  CORBA_ULong length() const { return length_; }
  // Fixed family: lengthening shows zeros beyond the old length. Constructed and
  // pointer families: slots within the capacity keep what they hold; new slots are
  // default-constructed elements or null pointers.
  void length(CORBA_ULong n) {
    if (n > maximum_) grow_to(n);
    if constexpr (family == SequenceFamily::fixed) {
      if (n > length_) std::fill(buffer_ + length_, buffer_ + n, Element());
    }
    length_ = n;
  }
  CORBA_ULong maximum() const { return maximum_; }
  CORBA_Boolean release() const { return release_; }

  Reference operator[](CORBA_ULong index) { return buffer_[checked(index)]; }
  ConstReference operator[](CORBA_ULong index) const { return buffer_[checked(index)]; }

  // Fixed family: raw storage, not cleared, from the ORB's bulk storage (a large
  // buffer is received into at the cost of the copy alone). Constructed:
  // default-constructed elements. Pointer: null pointers.
  static Element* allocbuf(CORBA_ULong n) {
    if constexpr (family == SequenceFamily::fixed) {
      return static_cast<Element*>(orb::bulk_storage::allocate(std::size_t{n} * sizeof(Element)));
    } else if constexpr (pointer_family) {
      return new Element[n]();
    } else {
      return new Element[n];
    }
  }
  // Frees the buffer only (never what pointer elements point to); null is ignored.
  static void freebuf(Element* buffer) {
    if constexpr (family == SequenceFamily::fixed) orb::bulk_storage::release(buffer);
    else delete[] buffer;
  }

  // Lowers the count and deletes the sequence at 0; null is ignored.
  static void _release(Sequence* sequence) {
    if (sequence != nullptr && --sequence->references_ == 0) delete sequence;
  }
  // A new sequence read from an operation's reply, owned by the caller with count 1.
  static Sequence* _read_result(ORBistream& in) {
    std::unique_ptr<Sequence> result(new Sequence());
    in >> *result;
    return result.release();
  }

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }

  friend ORBostream& operator<<(ORBostream& out, const Sequence& s) {
    out << s.length_;
    if constexpr (family == SequenceFamily::fixed) {
      if (s.length_ != 0) Traits::write_all(out, s.buffer_, s.length_);
    } else {
      for (CORBA_ULong i = 0; i < s.length_; ++i) Traits::write(out, s.buffer_[i]);
    }
    return out;
  }

  // Reads into this sequence. A refused count throws CORBA_MARSHAL with the sequence
  // untouched; a failing element leaves the new length and the elements read so far.
  friend ORBistream& operator>>(ORBistream& in, Sequence& s) {
    CORBA_ULong n = 0;
    in >> n;
    if (n != 0 && !in.check_length(n, Traits::min_wire_size)) {
      throw CORBA_MARSHAL("sequence count " + std::to_string(n) + " at offset " + std::to_string(in.position() - 4) +
                          " needs at least " + std::to_string(std::size_t{n} * Traits::min_wire_size) + " bytes, " +
                          std::to_string(in.remaining()) + " remain");
    }
    in.charge(n, sizeof(Element), "sequence elements");
    if (n > s.length_ && n > s.maximum_) s.replace_buffer(allocbuf(n), n);
    s.length_ = n;
    if constexpr (family == SequenceFamily::fixed) {
      if (n != 0) Traits::read_all(in, s.buffer_, n);
    } else {
      for (CORBA_ULong i = 0; i < n; ++i) Traits::read(in, s.buffer_[i], s.release_ != 0);
    }
    return in;
  }

  friend std::ostream& operator<<(std::ostream& text, const Sequence& s) { return print_as_text(text, s); }

 private:
  CORBA_ULong checked(CORBA_ULong index) const {
    if (index >= length_) throw CORBA_BAD_PARAM();
    return index;
  }

  static void copy_elements(const Element* from, CORBA_ULong count, Element* to) {
    if constexpr (pointer_family) std::transform(from, from + count, to, &Traits::duplicate);
    else Traits::copy(from, count, to);
  }

  // Frees the buffer and, in the pointer family, every element in all `maximum`
  // slots (slots past the length may hold what an earlier shortening left).
  void dispose_buffer() {
    if constexpr (pointer_family) {
      std::for_each(buffer_, buffer_ + maximum_, &Traits::dispose);
    }
    freebuf(buffer_);
  }

  // Installs `fresh` (its elements not taken from the old buffer) as the buffer of
  // `capacity` elements; the sequence owns it from now on.
  void replace_buffer(Element* fresh, CORBA_ULong capacity) {
    if (release_) dispose_buffer();
    buffer_ = fresh;
    maximum_ = capacity;
    release_ = 1;
  }

  // A buffer of exactly n elements holding the first `length` elements of the old one.
  void grow_to(CORBA_ULong n) {
    Element* fresh = allocbuf(n);
    if constexpr (pointer_family) {
      if (release_) {
        // The elements move; what lies past the length is freed with the old array.
        std::copy(buffer_, buffer_ + length_, fresh);
        std::fill(buffer_, buffer_ + length_, nullptr);
      } else {
        // The caller's elements stay the caller's: the new buffer owns copies.
        copy_elements(buffer_, length_, fresh);
      }
    } else {
      Traits::copy(buffer_, length_, fresh);
    }
    replace_buffer(fresh, n);
  }

  Element* buffer_ = nullptr;
  CORBA_ULong length_ = 0;
  CORBA_ULong maximum_ = 0;
  std::int32_t references_ = 1;
  CORBA_Boolean release_ = 1;
};

template <class Seq>
struct ReleaseSequence {
  void operator()(Seq* sequence) const { Seq::_release(sequence); }
};

// Owns one sequence (the contract's <Seq>_var); giving it up calls the class's _release.
template <class Seq>
class SequenceVar : public orb::Holder<Seq, ReleaseSequence<Seq>> {
  using Base = orb::Holder<Seq, ReleaseSequence<Seq>>;

 public:
  using Base::Base;
  SequenceVar() = default;
  SequenceVar& operator=(Seq* adopted) {
    Base::operator=(adopted);
    return *this;
  }
  Seq& operator*() const { return *this->in(); }
  decltype(auto) operator[](CORBA_ULong index) const { return (*this->in())[index]; }
};
}  // namespace gat

using LongSeq = gat::Sequence<gat::FixedElement<CORBA_Long>>;
using FloatSeq = gat::Sequence<gat::FixedElement<CORBA_Float>>;
using DoubleSeq = gat::Sequence<gat::FixedElement<CORBA_Double>>;
using BooleanSeq = gat::Sequence<gat::FixedElement<CORBA_Boolean>>;
using StringSeq = gat::Sequence<gat::StringElement>;
using AnySeq = gat::Sequence<gat::AnyElement>;
using CapeReportLineSeq = gat::Sequence<gat::ReportLineElement>;
using CapeParameterInfoSeq = gat::Sequence<gat::ParameterInfoElement>;

// Declared by the contract beside the others and used by no operation: a second
// string sequence and six further float sequences, each a class of its own.
using CapeStringSeq = gat::Sequence<gat::StringElement, 1>;
using CapeFloatSeq1 = gat::Sequence<gat::FixedElement<CORBA_Float>, 1>;
using CapeFloatSeq2 = gat::Sequence<gat::FixedElement<CORBA_Float>, 2>;
using CapeFloatSeq3 = gat::Sequence<gat::FixedElement<CORBA_Float>, 3>;
using CapeFloatSeq4 = gat::Sequence<gat::FixedElement<CORBA_Float>, 4>;
using CapeFloatSeq5 = gat::Sequence<gat::FixedElement<CORBA_Float>, 5>;
using CapeFloatSeq6 = gat::Sequence<gat::FixedElement<CORBA_Float>, 6>;

using LongSeq_var = gat::SequenceVar<LongSeq>;
using FloatSeq_var = gat::SequenceVar<FloatSeq>;
using DoubleSeq_var = gat::SequenceVar<DoubleSeq>;
using BooleanSeq_var = gat::SequenceVar<BooleanSeq>;
using StringSeq_var = gat::SequenceVar<StringSeq>;
using AnySeq_var = gat::SequenceVar<AnySeq>;
using CapeReportLineSeq_var = gat::SequenceVar<CapeReportLineSeq>;
using CapeParameterInfoSeq_var = gat::SequenceVar<CapeParameterInfoSeq>;
using CapeStringSeq_var = gat::SequenceVar<CapeStringSeq>;
using CapeFloatSeq1_var = gat::SequenceVar<CapeFloatSeq1>;
using CapeFloatSeq2_var = gat::SequenceVar<CapeFloatSeq2>;
using CapeFloatSeq3_var = gat::SequenceVar<CapeFloatSeq3>;
using CapeFloatSeq4_var = gat::SequenceVar<CapeFloatSeq4>;
using CapeFloatSeq5_var = gat::SequenceVar<CapeFloatSeq5>;
using CapeFloatSeq6_var = gat::SequenceVar<CapeFloatSeq6>;
