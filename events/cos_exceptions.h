// The user exceptions of the event service's interfaces (CosEventComm,
// CosEventChannelAdmin) and of the channel factory's CosLifeCycle::GenericFactory.
// Each registers its repository id, so that a reply carrying one is raised as itself.
// The client needs none of their members (the names and criteria lists some carry), so
// none is read: the exception is the last thing in its reply. Each description is
// defined beside the proxy that can receive it.
#pragma once

#include "orb/corba.h"

namespace events {
// The common part: a member-less user exception described by `Derived::_description`.
template <class Derived>
class CosException : public CORBA_UserException {
 public:
  const Description* _exception_description() const override { return &Derived::_description; }
  void _print(ORBostream& out) const override { out << Derived::_description.repository_id(); }
  [[noreturn]] void _raise() const override { throw static_cast<const Derived&>(*this); }
  CORBA_Exception* _clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
  static CORBA_Exception* _factory() { return new Derived(); }
};

// CosEventComm::Disconnected: the proxy is not (or no longer) connected.
class Disconnected final : public CosException<Disconnected> {
 public:
  static const Description _description;
};

// CosEventChannelAdmin::AlreadyConnected: the proxy was connected before.
class AlreadyConnected final : public CosException<AlreadyConnected> {
 public:
  static const Description _description;
};

// CosLifeCycle::NoFactory: the factory makes no object of the key given.
class NoFactory final : public CosException<NoFactory> {
 public:
  static const Description _description;
};

// CosLifeCycle::InvalidCriteria and CannotMeetCriteria: the factory refused criteria.
class InvalidCriteria final : public CosException<InvalidCriteria> {
 public:
  static const Description _description;
};

class CannotMeetCriteria final : public CosException<CannotMeetCriteria> {
 public:
  static const Description _description;
};

// CosNaming::NamingContext::AlreadyBound: a name is taken.
class AlreadyBound final : public CosException<AlreadyBound> {
 public:
  static const Description _description;
};
}  // namespace events
