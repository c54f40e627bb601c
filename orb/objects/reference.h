// Object references made from IORs and from reference texts.
//
// A reference becomes the proxy of the most derived interface its type id names, when
// this program registers one, else a plain CORBA_Object that narrowing asks remotely.
// It is bound to the environment (options, log) of the ORB it is made for: a reference
// read from a reply (CORBA_Object::_read, defined with these) belongs to the ORB the
// reply came through.
#pragma once

#include <memory>
#include <string_view>

#include "orb/objects/environment.h"
#include "orb/objects/object.h"
#include "orb/wire/corbaloc.h"
#include "orb/wire/ior.h"

namespace orb {
// Null for the nil IOR. The caller owns the result.
CORBA_Object* object_from_ior(Ior ior, std::shared_ptr<const Environment> environment);

// "IOR:...", "corbaloc:iiop:...", "corbaloc::...", "corbaloc:rir:...", "corbaname:..."
// (resolved through the naming service). The nil IOR gives null. A malformed text raises
// CORBA_BAD_PARAM naming what is wrong. The caller owns the result.
CORBA_Object* object_from_text(std::string_view text, const std::shared_ptr<const Environment>& environment);

// A reference given with -ORBInitRef (or NameService's default corbaloc); raises
// CORBA_BAD_PARAM naming `identifier` when none is configured.
CORBA_Object* initial_reference(const char* identifier, const std::shared_ptr<const Environment>& environment);

// A corbaname URL: its naming context, then the name in it (none: the context itself).
CORBA_Object* resolve_corbaname(const Corbaname& url, const std::shared_ptr<const Environment>& environment);
}  // namespace orb
