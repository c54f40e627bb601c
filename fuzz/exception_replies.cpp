#include "fuzz/exception_replies.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "fuzz/fuzz_support.h"

namespace fuzz {
namespace {
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// A C0 control or DEL in `text` other than those in `allowed`.
bool has_control_besides(const std::string& text, const std::string& allowed) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 || b == 0x7F) && allowed.find(c) == std::string::npos) return true;
  }
  return false;
}
}  // namespace

void check_decoded_exception(const CORBA_Exception& e, bool little_endian) {
  const std::string name = e._name();
  const auto marshal_of = [little_endian](const CORBA_Exception& x) {
    return encoded(little_endian, [&x](ORBostream& out) { x._marshal(out); });
  };
  const std::vector<std::uint8_t> wire = marshal_of(e);

  const std::unique_ptr<CORBA_Exception> copy(e._clone());
  require(copy != nullptr && copy->_exception_description() == e._exception_description(),
          name + ": _clone made another type");
  require(marshal_of(*copy) == wire, name + ": the copy marshals differently from the original");

  const CORBA_Exception::Description::Factory factory = e._exception_description()->factory();
  require(factory != nullptr, name + ": decoded through a description without a factory");
  const std::unique_ptr<CORBA_Exception> reread(factory());
  ORBistream in(wire.data(), wire.size(), little_endian);
  reread->_unmarshal(in);
  require(in.remaining() == 0, name + ": _unmarshal left bytes of its own _marshal unread");
  require(marshal_of(*reread) == wire, name + ": changes when marshalled and unmarshalled again");

  std::ostringstream printing;
  printing << e;
  const std::string printed = printing.str();
  if (CORBA_UserException::_narrow(const_cast<CORBA_Exception*>(&e)) != nullptr) {
    require(starts_with(printed, "EXCEPTION " + name + " {\n") && ends_with(printed, "}\n"),
            name + ": printed form is not framed by its header and \"}\"");
    // Whatever the peer sent, only the form's own line ends and tabs reach the console.
    require(!has_control_besides(printed, "\n\t"), name + ": printed form holds a control character");
    if (starts_with(name, "Cape")) {
      require(std::count(printed.begin(), printed.end(), '\n') == 14,
              name + ": printed form is not its fourteen lines");
    }
  } else {
    require(starts_with(printed, "CORBA_" + name + " ("), name + ": printed form does not name it");
    require(!has_control_besides(printed, ""), name + ": printed form is not one line of text");
  }

  try {
    e._raise();
  } catch (const CORBA_Exception& raised) {
    require(raised._exception_description() == e._exception_description(), name + ": _raise threw another type");
  }
}

std::string decode_user_exception_reply(ORBistream& in) {
  const std::string id = in.read_string();
  const CORBA_Exception::Description* description = CORBA_Exception::Description::find(id.c_str());
  if (description == nullptr || description->factory() == nullptr) {
    return "unknown user exception";
  }
  const std::unique_ptr<CORBA_Exception> exception(description->factory()());
  require(exception != nullptr, id + ": the factory made nothing");
  require(id == exception->_repository_id(), id + ": the factory made a " + exception->_repository_id());
  exception->_unmarshal(in);
  check_decoded_exception(*exception, in.little_endian());
  return std::string("raises ") + exception->_name();
}

std::string decode_system_exception_reply(ORBistream& in) {
  const std::string id = in.read_string();
  CORBA_ULong minor = 0;
  CORBA_ULong completed = 0;
  in >> minor >> completed;
  if (completed > CORBA_COMPLETED_MAYBE) {
    return "completion status out of range";
  }
  try {
    CORBA_SystemException::_raise_by_id(id, minor, static_cast<CORBA_CompletionStatus>(completed), "from the fuzzer");
  } catch (const CORBA_SystemException& e) {
    require(e.minor() == minor && e.completed() == completed, id + ": minor code or completion status changed");
    require(id == e._repository_id() || CORBA_UNKNOWN::_narrow(const_cast<CORBA_SystemException*>(&e)) != nullptr,
            id + ": raised as " + e._repository_id());
    check_decoded_exception(e, in.little_endian());
    return std::string("raises ") + e._name();
  }
  throw InvariantBroken(id + ": _raise_by_id returned");
}
}  // namespace fuzz
