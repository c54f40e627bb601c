// Prints a sequence of identifiers as the result lines want them: each element in
// sequence order, in decimal, followed by one space.
#pragma once

#include <iostream>

#include "gatstubs/gat.h"

inline void print_ids(std::ostream& out, const LongSeq& ids) {
  for (CORBA_ULong i = 0; i < ids.length(); ++i) out << ids[i] << ' ';
}
