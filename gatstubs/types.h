// The contract's shared IDL types other than sequences.
//
// CapeTriState: three values 0, 1, 2, sent as unsigned long; a received value of 3 or
// more raises CORBA_BAD_PARAM and is not stored.
// CapeReportLine { long number; CapeTriState state; string text; } and
// CapeParameterInfo { string name, description; double value1 .. value6; } travel
// member by member in declaration order.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "orb/corba.h"

// The contract fixes the three ordinals, not their meaning; the names follow the IDL.
enum CapeTriState : CORBA_ULong { CapeState0 = 0, CapeState1 = 1, CapeState2 = 2 };

ORBostream& operator<<(ORBostream& out, CapeTriState value);
// Range-checked: 3 or more throws CORBA_BAD_PARAM naming the value and leaves `value`
// as it was.
ORBistream& operator>>(ORBistream& in, CapeTriState& value);

// Numbers start at zero rather than indeterminate, so copying a value that was never
// read is well defined.
struct CapeReportLine {
  CORBA_Long number = 0;
  CapeTriState state = CapeState0;
  CORBA_String_var text;

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }
};

struct CapeParameterInfo {
  CORBA_String_var name;
  CORBA_String_var description;
  CORBA_Double value1 = 0;
  CORBA_Double value2 = 0;
  CORBA_Double value3 = 0;
  CORBA_Double value4 = 0;
  CORBA_Double value5 = 0;
  CORBA_Double value6 = 0;

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }
};

ORBostream& operator<<(ORBostream& out, const CapeReportLine& line);
ORBistream& operator>>(ORBistream& in, CapeReportLine& line);
std::ostream& operator<<(std::ostream& text, const CapeReportLine& line);

ORBostream& operator<<(ORBostream& out, const CapeParameterInfo& info);
ORBistream& operator>>(ORBistream& in, CapeParameterInfo& info);
std::ostream& operator<<(std::ostream& text, const CapeParameterInfo& info);
