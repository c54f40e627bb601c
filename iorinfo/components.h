// The tagged components and profiles of an IOR as iorinfo describes them (CORBA 3,
// chapter 13.6): every one by tag, name (where the tag is a standard one) and
// length; the bodies of those it knows decoded as well:
//
//   TAG_ORB_TYPE               the ORB type id
//   TAG_CODE_SETS              native and conversion code sets for char and wchar
//   TAG_ALTERNATE_IIOP_ADDRESS another host and port of the same object
//   TAG_SSL_SEC_TRANS          the TLS port and the association options the target
//                              supports and requires (orbwire's decoder)
//
// A body that does not decode is described with an "error" member naming what is
// wrong: the ORB does not read such a component, so it does not make the reference
// bad. The ORB does read code sets and TLS components, and refuses a reference whose
// ones are broken; so does iorinfo.
#pragma once

#include <vector>

#include "iorinfo/node.h"
#include "orb/wire/ior.h"

namespace iorinfo {

constexpr CORBA_ULong TAG_ALTERNATE_IIOP_ADDRESS = 3;

// The standard name of a profile or component tag, or "" for one we do not know.
const char* profile_tag_name(CORBA_ULong tag);
const char* component_tag_name(CORBA_ULong tag);

Node describe_component(const orb::TaggedComponent& component);
// The body of a TAG_MULTIPLE_COMPONENTS profile: a sequence of tagged components.
Node describe_component_list(const std::vector<unsigned char>& profile_body);

// "0x05010001 UTF-8" and the like.
Node code_set(CORBA_ULong id);
// An object key as text (printable ASCII as is, other bytes as '.') and as hex.
std::string printable_text(const std::vector<unsigned char>& bytes);
std::string hex_text(const std::vector<unsigned char>& bytes);

}  // namespace iorinfo
