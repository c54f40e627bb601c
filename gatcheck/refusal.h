// Grading a call the component should refuse. The contract fixes no refusal, so
// the grade says how a client fares: the CAPE exception a client expects (PASS,
// named in a note); another CAPE exception (WARN, naming what came back); another
// system exception (WARN); CORBA_UNKNOWN, no answer in time or a dropped
// connection is a broken component (FAIL); and accepting the call is a WARN.
#pragma once

#include <string>

#include "gatcheck/check_context.h"

namespace gatcheck {

// `e` is what the call raised, or null when it was accepted; `expected` the CAPE
// exception a client looks for (CapeBAD_PARAM for a value, CapeBAD_INV_ORDER for
// an operation called too early).
void grade_refusal(CheckContext& c, const std::string& call, const std::string& inputs, const CORBA_Exception* e,
                   const char* expected = "CapeBAD_PARAM");

template <class Body>
void expect_refusal(CheckContext& c, const std::string& operation, const std::string& arguments,
                    const std::string& inputs, Body&& body, const char* expected = "CapeBAD_PARAM") {
  const std::string call = operation + "(" + arguments + ")";
  try {
    c.session().call(operation, arguments, body);
  } catch (const CORBA_Exception& e) {
    grade_refusal(c, call, inputs, &e, expected);
    return;
  }
  grade_refusal(c, call, inputs, nullptr, expected);
}

}  // namespace gatcheck
