// The one owning holder: the template behind every `_var` class of the ORB and of the
// contract library built on it (references, strings, sequences, request and reply
// buffers).
//
// A Holder<T, Release> owns one T and gives it up through `Release` (which also takes
// null) when the holder goes or adopts another. Assigning a pointer adopts it. For a
// reference-counted T (its Release says `counts_references`), the pointer already
// held is one more reference when it is adopted again, so the holder gives up one:
// `v = X::_duplicate(v)` leaves the count as it was. A solely owned T adopted again
// stays as it is, since giving it up would leave the holder dangling.
#pragma once

#include <memory>
#include <type_traits>

namespace orb {
template <class Release, class = void>
struct counts_references : std::false_type {};
template <class Release>
struct counts_references<Release, std::void_t<decltype(Release::counts_references)>>
    : std::bool_constant<Release::counts_references> {};

template <class T, class Release>
class Holder {
 public:
  Holder() = default;
  Holder(T* adopted) : p_(adopted) {}
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() { Release()(p_); }

  Holder& operator=(T* adopted) {
    if (adopted == p_ && !counts_references<Release>::value) return *this;
    T* old = p_;
    p_ = adopted;
    Release()(old);
    return *this;
  }

  T* operator->() const { return p_; }
  T* in() const { return p_; }
  // For reading into the holder: gives up what it holds and yields the empty slot.
  T*& out() {
    Release()(p_);
    p_ = nullptr;
    return p_;
  }
  // Gives up ownership.
  T* _retn() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_ = nullptr;
};

// A holder that deletes what it owns and converts to the plain pointer: the holder
// the contract uses for request and reply buffers.
template <class T>
class OwningHolder : public Holder<T, std::default_delete<T>> {
 public:
  using Holder<T, std::default_delete<T>>::Holder;
  using Holder<T, std::default_delete<T>>::operator=;
  T& operator*() const { return *this->in(); }
  operator T*() const { return this->in(); }
};
}  // namespace orb
