// Basic IDL types of the C++ mapping used throughout the ORB layer.
#pragma once

#include <cstdint>

using CORBA_Short = std::int16_t;
using CORBA_UShort = std::uint16_t;
using CORBA_Long = std::int32_t;
using CORBA_ULong = std::uint32_t;
using CORBA_LongLong = std::int64_t;
using CORBA_ULongLong = std::uint64_t;
using CORBA_Float = float;
using CORBA_Double = double;
using CORBA_Char = char;
// boolean and octet share one byte-sized type, as in the classic mapping; the streams
// offer distinct named reads for them so that a reader names what it read.
using CORBA_Boolean = unsigned char;
using CORBA_Octet = unsigned char;

static_assert(sizeof(CORBA_Float) == 4 && sizeof(CORBA_Double) == 8, "IEEE 754 floating point expected");

class CORBA_Object;
class CORBA_ORB;
class CORBA_TypeInfo;
class CORBA_Any;
class ORBostream;
class ORBistream;
class CORBA_MarshalOutBuffer;
class CORBA_MarshalInBuffer;

namespace CORBA {
// Common base of every reference holder (the `_var` classes).
class _var {
 protected:
  _var() = default;
  ~_var() = default;
};
}  // namespace CORBA
