// Encapsulations (an octet sequence whose first octet is its byte order, CORBA 3,
// 9.3.3) and plain octet sequences, as the IOR and GIOP codecs read and write them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "orb/wire/cdr.h"

namespace orb {
// A binary stream that starts with its own byte-order octet, as every encapsulation
// does, so that alignment inside it counts from that octet.
class EncapsulationStream : public ORBostream {
 public:
  explicit EncapsulationStream(bool little_endian = host_little_endian);
  std::vector<unsigned char> bytes() const { return std::vector<unsigned char>(data(), data() + size()); }
};

// A reader over an encapsulation's bytes (byte-order octet first), positioned after it.
// A missing or bad byte-order octet raises CORBA_MARSHAL, its detail led by `where`
// when that is not empty.
ORBistream open_encapsulation(const unsigned char* data, std::size_t size, const std::string& where);

// An octet sequence: unsigned long count, then the octets. Reading checks the count
// against what remains before allocating.
std::vector<unsigned char> read_octet_sequence(ORBistream& in);
void write_octet_sequence(ORBostream& out, const std::vector<unsigned char>& bytes);
}  // namespace orb
