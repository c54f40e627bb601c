// What gatcheck keeps of a remote call's result: owned results of the contract
// (strings, sequences, structures, references) are adopted at once and turned
// into plain values or owning holders, so no check handles a raw owning pointer.
// Each value also has a one-line text for the report and the call journal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gatstubs/gat.h"

namespace gatcheck {

// One reference to a remote object, released when it goes.
template <class X>
using Ref = std::unique_ptr<X, orb::ReleaseReference>;

struct ReportLine {
  std::int32_t number = 0;
  std::uint32_t state = 0;
  std::string text;
};

struct ParameterInfo {
  std::string name;
  std::string description;
  double values[6] = {0, 0, 0, 0, 0, 0};
};

// Adoption of a result: taken(r) returns the value gatcheck keeps of `r`.
inline bool taken(CORBA_Boolean value) { return value != 0; }
inline std::int32_t taken(CORBA_Long value) { return value; }
inline double taken(CORBA_Double value) { return value; }
inline std::uint32_t taken(CapeTriState value) { return static_cast<std::uint32_t>(value); }
std::string taken(char* adopted);
std::vector<std::int32_t> taken(LongSeq* adopted);
ReportLine taken(CapeReportLine* adopted);
std::vector<ParameterInfo> taken(CapeParameterInfoSeq* adopted);
template <class X, class = std::enable_if_t<gat::is_proxy_v<X>>>
Ref<X> taken(X* adopted) {
  return Ref<X>(adopted);
}

std::string value_text(bool value);
std::string value_text(std::int32_t value);
std::string value_text(std::uint32_t value);
std::string value_text(double value);  // shortest form that reads back the same
// A string from the component, quoted, as one safe line (safetext::line: control
// bytes escaped, cut beyond its bound). Every outside string reaches the report
// through this or exception_text, so no component can print a line of its own.
std::string value_text(const std::string& value);
std::string value_text(const std::vector<std::int32_t>& values);  // [1, 2, 3], long ones cut
std::string value_text(const ReportLine& line);
std::string value_text(const std::vector<ParameterInfo>& parameters);
template <class X>
std::string value_text(const Ref<X>& reference) {
  return reference ? "a reference" : "nil";
}

// A CORBA exception on one line: a system exception as the ORB prints it (its
// outside parts already escaped), a CAPE exception as its name and its members
// through safetext::line.
std::string exception_text(const CORBA_Exception& e);

}  // namespace gatcheck
