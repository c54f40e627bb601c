// Peak resident memory of this process, as the kernel keeps it (VmHWM), with a reset
// so that one benchmark's peak can be read apart from what ran before it.
#pragma once

namespace orbbench {

// Sets the peak to what is resident now.
void reset_peak_resident_memory();
// The peak since the last reset (or since the start), in MiB.
double peak_resident_mib();

}  // namespace orbbench
