#include "orb/wire/encapsulation.h"

#include "orb/wire/exceptions.h"

namespace orb {
EncapsulationStream::EncapsulationStream(bool little_endian) : ORBostream(little_endian) {
  *this << static_cast<CORBA_Octet>(little_endian ? 1 : 0);
}

ORBistream open_encapsulation(const unsigned char* data, std::size_t size, const std::string& where) {
  const std::string prefix = where.empty() ? where : where + ": ";
  if (size == 0) {
    throw CORBA_MARSHAL(prefix + "empty encapsulation has no byte-order octet");
  }
  if (data[0] > 1) {
    throw CORBA_MARSHAL(prefix + "encapsulation byte order " + std::to_string(data[0]) + " is neither 0 nor 1");
  }
  ORBistream in(data, size, data[0] == 1);
  in.seek(1);
  return in;
}

namespace {
CORBA_ULong read_octet_count(ORBistream& in) {
  CORBA_ULong count = 0;
  in >> count;
  if (!in.check_length(count, 1)) {
    throw CORBA_MARSHAL("truncated: " + std::to_string(count) + " octets announced at offset " +
                        std::to_string(in.position() - 4) + ", " + std::to_string(in.remaining()) + " remain");
  }
  return count;
}
}  // namespace

std::vector<unsigned char> read_octet_sequence(ORBistream& in) {
  const CORBA_ULong count = read_octet_count(in);
  std::vector<unsigned char> bytes(count);
  in.read_octets(bytes.data(), count);
  return bytes;
}

void write_octet_sequence(ORBostream& out, const std::vector<unsigned char>& bytes) {
  out << static_cast<CORBA_ULong>(bytes.size());
  out.write_octets(bytes.data(), static_cast<CORBA_ULong>(bytes.size()));
}
}  // namespace orb
