// CORBA exceptions: the common base, the user and system branches, a registry of
// exception descriptions by repository id, and every standard system exception.
//
// A user exception type registers one static `Description` (name, repository id,
// factory, parent); the reply decoder finds it by the repository id on the wire,
// makes an instance with the factory, fills it with `_unmarshal` and throws it with
// `_raise`. System exceptions carry a minor code, a completion status and a detail
// text that the ORB fills in with what failed and where.
#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

#include "orb/wire/types.h"

enum CORBA_CompletionStatus : CORBA_ULong {
  CORBA_COMPLETED_YES = 0,
  CORBA_COMPLETED_NO = 1,
  CORBA_COMPLETED_MAYBE = 2,
};
const char* to_string(CORBA_CompletionStatus status);

class CORBA_Exception : public std::exception {
 public:
  class Description {
   public:
    using Factory = CORBA_Exception* (*)();
    // Registers the description under its repository id (when it has a factory);
    // the destructor removes it again. The strings must outlive the description.
    Description(const char* name, const char* repository_id, Factory factory, const Description* parent);
    ~Description();
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;

    const char* name() const { return name_; }
    const char* repository_id() const { return repository_id_; }
    Factory factory() const { return factory_; }
    const Description* parent() const { return parent_; }
    // True when an exception of this description is also one of `target`: `target`
    // is this description or one of its ancestors.
    bool can_cast(const Description* target) const;
    // The registered description with this repository id, or null.
    static const Description* find(const char* repository_id);

   private:
    const char* name_;
    const char* repository_id_;
    Factory factory_;
    const Description* parent_;
  };

  ~CORBA_Exception() override = default;

  // Virtual slots in the order every exception class overrides them.
  virtual const Description* _exception_description() const = 0;
  virtual void _marshal(ORBostream& out) const;
  virtual void _unmarshal(ORBistream& in);
  virtual void _print(ORBostream& out) const = 0;
  [[noreturn]] virtual void _raise() const = 0;
  virtual CORBA_Exception* _clone() const = 0;

  const char* _name() const { return _exception_description()->name(); }
  const char* _repository_id() const { return _exception_description()->repository_id(); }
  const char* what() const noexcept override { return _repository_id(); }

  static const Description _description;

 protected:
  CORBA_Exception() = default;
  CORBA_Exception(const CORBA_Exception&) = default;
  CORBA_Exception& operator=(const CORBA_Exception&) = default;
};

// Prints a system exception on one line, a user exception through its `_print`.
std::ostream& operator<<(std::ostream& out, const CORBA_Exception& e);

class CORBA_UserException : public CORBA_Exception {
 public:
  static const Description _description;
  static CORBA_UserException* _narrow(CORBA_Exception* e);

 protected:
  CORBA_UserException() = default;
};

class CORBA_SystemException : public CORBA_Exception {
 public:
  CORBA_ULong minor() const { return minor_; }
  void minor(CORBA_ULong value) { minor_ = value; }
  CORBA_CompletionStatus completed() const { return completed_; }
  void completed(CORBA_CompletionStatus value) { completed_ = value; }
  // What failed and where, filled in by the ORB ("connect 127.0.0.1:9999: Connection refused").
  const std::string& detail() const { return detail_; }
  void detail(std::string value) { detail_ = std::move(value); }
  // True when a peer sent this exception in a reply (a server's answer, say TRANSIENT
  // for "ask again later"), false when this ORB raised it (a refused connection, say).
  bool raised_by_peer() const { return raised_by_peer_; }
  void raised_by_peer(bool value) { raised_by_peer_ = value; }
  // Adds where the failure happened: "<detail> (<context>)", or "(<context>)" when
  // there is no detail yet.
  void add_context(const std::string& context);

  // Wire form: minor (unsigned long), then completion status (unsigned long).
  void _marshal(ORBostream& out) const override;
  void _unmarshal(ORBistream& in) override;
  // "CORBA_TRANSIENT (minor 0, completed NO): <detail>" on one line, no line end.
  void _print(ORBostream& out) const override;

  static const Description _description;
  static CORBA_SystemException* _narrow(CORBA_Exception* e);

  // Throws the standard system exception with this repository id, as one a peer sent
  // (raised_by_peer); an unknown id becomes CORBA_UNKNOWN whose detail names it.
  [[noreturn]] static void _raise_by_id(const std::string& repository_id, CORBA_ULong minor,
                                        CORBA_CompletionStatus completed, std::string detail);

 protected:
  CORBA_SystemException(CORBA_ULong minor, CORBA_CompletionStatus completed, std::string detail)
      : minor_(minor), completed_(completed), detail_(std::move(detail)) {}

 private:
  CORBA_ULong minor_;
  CORBA_CompletionStatus completed_;
  std::string detail_;
  bool raised_by_peer_ = false;
};

namespace orb::detail {
// One standard system exception class per tag; the tag carries the IDL name.
template <class Tag>
class StandardSystemException final : public CORBA_SystemException {
 public:
  explicit StandardSystemException(CORBA_ULong minor = 0, CORBA_CompletionStatus completed = CORBA_COMPLETED_NO,
                                   std::string detail = {})
      : CORBA_SystemException(minor, completed, std::move(detail)) {}
  // Completed NO, minor 0, with a detail: the usual way the ORB raises one.
  explicit StandardSystemException(std::string detail, CORBA_CompletionStatus completed = CORBA_COMPLETED_NO)
      : CORBA_SystemException(0, completed, std::move(detail)) {}

  const Description* _exception_description() const override { return &_description; }
  [[noreturn]] void _raise() const override { throw *this; }
  CORBA_Exception* _clone() const override { return new StandardSystemException(*this); }

  static CORBA_Exception* _factory() { return new StandardSystemException(); }
  static StandardSystemException* _narrow(CORBA_Exception* e) {
    return e != nullptr && e->_exception_description()->can_cast(&_description)
               ? static_cast<StandardSystemException*>(e)
               : nullptr;
  }

  static inline const Description _description{Tag::name, Tag::repository_id, &_factory,
                                                &CORBA_SystemException::_description};
};
}  // namespace orb::detail

// Every standard system exception of CORBA 3, as `CORBA_<NAME>` with the repository
// id "IDL:omg.org/CORBA/<NAME>:1.0".
namespace orb {
// A system exception's body after its repository id: the minor code and the completion
// status, which must be YES, NO or MAYBE (else CORBA_MARSHAL naming it and its offset).
struct SystemExceptionBody {
  CORBA_ULong minor = 0;
  CORBA_CompletionStatus completed = CORBA_COMPLETED_NO;
};
SystemExceptionBody read_system_exception_body(ORBistream& in, std::string_view name);
}  // namespace orb

#define ORB_STANDARD_SYSTEM_EXCEPTIONS(X)                                                                  \
  X(UNKNOWN) X(BAD_PARAM) X(NO_MEMORY) X(IMP_LIMIT) X(COMM_FAILURE) X(INV_OBJREF) X(NO_PERMISSION)         \
  X(INTERNAL) X(MARSHAL) X(INITIALIZE) X(NO_IMPLEMENT) X(BAD_TYPECODE) X(BAD_OPERATION) X(NO_RESOURCES)    \
  X(NO_RESPONSE) X(PERSIST_STORE) X(BAD_INV_ORDER) X(TRANSIENT) X(FREE_MEM) X(INV_IDENT) X(INV_FLAG)       \
  X(INTF_REPOS) X(BAD_CONTEXT) X(OBJ_ADAPTER) X(DATA_CONVERSION) X(OBJECT_NOT_EXIST)                       \
  X(TRANSACTION_REQUIRED) X(TRANSACTION_ROLLEDBACK) X(INVALID_TRANSACTION) X(INV_POLICY)                   \
  X(CODESET_INCOMPATIBLE) X(REBIND) X(TIMEOUT) X(TRANSACTION_UNAVAILABLE) X(TRANSACTION_MODE) X(BAD_QOS)

#define ORB_DECLARE_SYSTEM_EXCEPTION(NAME)                                                \
  namespace orb::detail {                                                                 \
  struct NAME##_tag {                                                                     \
    static constexpr const char* name = #NAME;                                            \
    static constexpr const char* repository_id = "IDL:omg.org/CORBA/" #NAME ":1.0";       \
  };                                                                                      \
  }                                                                                       \
  using CORBA_##NAME = orb::detail::StandardSystemException<orb::detail::NAME##_tag>;
ORB_STANDARD_SYSTEM_EXCEPTIONS(ORB_DECLARE_SYSTEM_EXCEPTION)
#undef ORB_DECLARE_SYSTEM_EXCEPTION
