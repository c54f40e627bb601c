// Seeds of the any_value and typecode targets: an any of every kind CORBA_Any holds,
// bounded and aliased TypeCodes among them, in both byte orders and at two alignments.
#pragma once

#include "fuzz/seeds/seed_corpus.h"

namespace fuzz::seeds {
void record_any_values(SeedCorpus& corpus);
}  // namespace fuzz::seeds
