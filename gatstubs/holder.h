// The owning holders behind the contract's _var classes: a holder owns one object,
// gives it up through `Release` when it goes or is given another, and hands out
// the raw pointer.
#pragma once

namespace gat {
template <class T, class Release>
class Holder {
 public:
  Holder() = default;
  Holder(T* adopted) : p_(adopted) {}
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() { Release()(p_); }

  Holder& operator=(T* adopted) {
    if (adopted != p_) {
      Release()(p_);
      p_ = adopted;
    }
    return *this;
  }
  T* operator->() const { return p_; }
  T* in() const { return p_; }
  // Gives up ownership.
  T* _retn() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_ = nullptr;
};
}  // namespace gat
