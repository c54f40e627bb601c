// The six CAPE user exceptions: CapeBAD_INV_ORDER, CapeBAD_PARAM, CapeIMP_LIMIT,
// CapeNO_IMPLEMENT, CapeNO_CONVERGE and CapeUNKNOWN, repository ids
// "IDL:<name>:1.0". Each carries, in transfer and printing order,
//   long minus; CapeTriState completed; string interfaceName, methodName,
//   description, helpFile;
// and registers one Description (its name, repository id, factory, and
// CORBA_UserException's description as parent) so that a reply carrying it is thrown
// as its own class. The descriptions are defined in catalogue.cpp.
#pragma once

#include <cstddef>

#include "gatstubs/types.h"
#include "orb/corba.h"

namespace gat {
// What every CAPE exception holds and how it travels and prints; the classes differ
// only in their description.
class CapeExceptionBody : public CORBA_UserException {
 public:
  // Zero rather than indeterminate until _unmarshal fills them.
  CORBA_Long minus = 0;
  CapeTriState completed = CapeState0;
  CORBA_String_var interfaceName;
  CORBA_String_var methodName;
  CORBA_String_var description;
  CORBA_String_var helpFile;

  void _marshal(ORBostream& out) const override;
  // `completed` is range-checked: 3 or more throws CORBA_BAD_PARAM instead.
  void _unmarshal(ORBistream& in) override;
  // Fourteen lines: "EXCEPTION <name> {", then each label ("\tminus:", ...) on a line
  // of its own with its value on the next, then "}".
  void _print(ORBostream& out) const override;

 protected:
  CapeExceptionBody() = default;
  CapeExceptionBody(const CapeExceptionBody&) = default;
  CapeExceptionBody& operator=(const CapeExceptionBody&) = delete;
  ~CapeExceptionBody() override = default;
};

// The glue that depends on the concrete class `Self`, which supplies `_description`.
template <class Self>
class CapeException : public CapeExceptionBody {
 public:
  const Description* _exception_description() const override { return &Self::_description; }
  [[noreturn]] void _raise() const override { throw static_cast<const Self&>(*this); }
  CORBA_Exception* _clone() const override { return new Self(static_cast<const Self&>(*this)); }

  // `e` itself when it is a Self (or derives from one), else null.
  static Self* _narrow(CORBA_Exception* e) {
    return e != nullptr && e->_exception_description()->can_cast(&Self::_description) ? static_cast<Self*>(e)
                                                                                        : nullptr;
  }
  static CORBA_Exception* _factory() { return new Self(); }
  // The description of Self: its name, repository id, factory, and the user
  // exceptions' description as parent.
  static Description describe(const char* name, const char* repository_id) {
    return Description(name, repository_id, &_factory, &CORBA_UserException::_description);
  }

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }
};
}  // namespace gat

class CapeBAD_INV_ORDER final : public gat::CapeException<CapeBAD_INV_ORDER> { public: static const Description _description; };
class CapeBAD_PARAM final : public gat::CapeException<CapeBAD_PARAM> { public: static const Description _description; };
class CapeIMP_LIMIT final : public gat::CapeException<CapeIMP_LIMIT> { public: static const Description _description; };
class CapeNO_IMPLEMENT final : public gat::CapeException<CapeNO_IMPLEMENT> { public: static const Description _description; };
class CapeNO_CONVERGE final : public gat::CapeException<CapeNO_CONVERGE> { public: static const Description _description; };
class CapeUNKNOWN final : public gat::CapeException<CapeUNKNOWN> { public: static const Description _description; };
