// Object references made from IORs: the proxy of the most derived interface the IOR's
// type id names, when this program registers it, else a plain CORBA_Object.
#pragma once

#include "orb/ior.h"
#include "orb/object.h"

namespace orb {
// Null for the nil IOR. The caller owns the result.
CORBA_Object* object_from_ior(Ior ior);
}  // namespace orb
