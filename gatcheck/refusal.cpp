#include "gatcheck/refusal.h"

namespace gatcheck {

void grade_refusal(CheckContext& c, const std::string& call, const std::string& inputs, const CORBA_Exception* e,
                   const char* expected) {
  if (e == nullptr) {
    c.warn(call, inputs, "accepted; the contract leaves this open, but a client expects a CAPE exception");
    return;
  }
  const std::string text = exception_text(*e);
  if (dynamic_cast<const gat::CapeExceptionBody*>(e) != nullptr) {
    if (std::string(e->_name()) == expected) {
      c.note(std::string("refused with ") + expected + ", as a client expects");
    } else {
      c.warn(call, inputs, "raised " + text + " where a client expects " + expected +
                               "; the contract leaves the exception open");
    }
    return;
  }
  if (dynamic_cast<const CORBA_UNKNOWN*>(e) != nullptr) {
    c.fail(call, inputs, "raised " + text + " instead of a CAPE exception: the component failed inside");
  } else if (dynamic_cast<const CORBA_TIMEOUT*>(e) != nullptr) {
    c.fail(call, inputs, "no answer: " + text);
  } else if (dynamic_cast<const CORBA_TRANSIENT*>(e) != nullptr || dynamic_cast<const CORBA_COMM_FAILURE*>(e) != nullptr) {
    c.fail(call, inputs, "the component crashed or dropped the connection: " + text);
  } else {
    c.warn(call, inputs, "raised the system exception " + text + " instead of a CAPE exception");
  }
}

}  // namespace gatcheck
