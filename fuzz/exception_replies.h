// The exception bodies of a reply, decoded as CORBA_Object::_invoke decodes them: a
// USER_EXCEPTION body is the repository id, then the members the registered
// description's exception reads with _unmarshal; a SYSTEM_EXCEPTION body is the
// repository id, the minor code and the completion status.
//
// Each returns "raises <name>" when the body decoded and the exception it raises was
// checked (copy, re-encoding, printing, throwing as itself); a refused body leaves as
// the CORBA exception the decoder threw.
#pragma once

#include <string>

#include "orb/corba.h"

namespace fuzz {
std::string decode_user_exception_reply(ORBistream& in);
std::string decode_system_exception_reply(ORBistream& in);

// The checks on an exception decoded from a reply (see above).
void check_decoded_exception(const CORBA_Exception& e, bool little_endian);
}  // namespace fuzz
