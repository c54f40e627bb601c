// Grading a call the component should refuse: a CAPE exception is what the
// contract's clients expect (PASS); another system exception is allowed but
// surprising (WARN); CORBA_UNKNOWN, no answer in time or a dropped connection is
// a broken component (FAIL); and accepting the call, where the contract leaves
// the case open, is a WARN.
#pragma once

#include <string>

#include "gatcheck/check_context.h"

namespace gatcheck {

// `e` is what the call raised, or null when it was accepted.
void grade_refusal(CheckContext& c, const std::string& call, const std::string& inputs, const CORBA_Exception* e);

template <class Body>
void expect_refusal(CheckContext& c, const std::string& operation, const std::string& arguments,
                    const std::string& inputs, Body&& body) {
  const std::string call = operation + "(" + arguments + ")";
  try {
    c.session().call(operation, arguments, body);
  } catch (const CORBA_Exception& e) {
    grade_refusal(c, call, inputs, &e);
    return;
  }
  grade_refusal(c, call, inputs, nullptr);
}

}  // namespace gatcheck
