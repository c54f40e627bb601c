// Heap use of this program, counted by replacing the global operator new and
// delete: the bytes live now and the most live since the last reset. The
// analyses allocate everything they use on the heap, so the peak is their
// working memory.
#pragma once

#include <cstddef>

namespace bench {

void reset_peak();
std::size_t live_bytes();
std::size_t peak_bytes();

}  // namespace bench
