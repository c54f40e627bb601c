#include "gatcheck/remote_values.h"

#include <charconv>
#include <sstream>

#include "safetext/safe_text.h"

namespace gatcheck {

std::string taken(char* adopted) {
  CORBA_String_var holder = adopted;
  const char* text = holder;
  return text != nullptr ? text : "";
}

std::vector<std::int32_t> taken(LongSeq* adopted) {
  LongSeq_var holder = adopted;
  std::vector<std::int32_t> values;
  if (adopted == nullptr) return values;
  values.reserve(adopted->length());
  for (CORBA_ULong i = 0; i < adopted->length(); ++i) values.push_back((*adopted)[i]);
  return values;
}

ReportLine taken(CapeReportLine* adopted) {
  std::unique_ptr<CapeReportLine> holder(adopted);
  ReportLine line;
  if (adopted == nullptr) return line;
  line.number = adopted->number;
  line.state = static_cast<std::uint32_t>(adopted->state);
  const char* text = adopted->text;
  line.text = text != nullptr ? text : "";
  return line;
}

std::vector<ParameterInfo> taken(CapeParameterInfoSeq* adopted) {
  CapeParameterInfoSeq_var holder = adopted;
  std::vector<ParameterInfo> parameters;
  if (adopted == nullptr) return parameters;
  for (CORBA_ULong i = 0; i < adopted->length(); ++i) {
    const CapeParameterInfo& info = (*adopted)[i];
    ParameterInfo p;
    const char* name = info.name;
    const char* description = info.description;
    p.name = name != nullptr ? name : "";
    p.description = description != nullptr ? description : "";
    const double values[6] = {info.value1, info.value2, info.value3, info.value4, info.value5, info.value6};
    std::copy(values, values + 6, p.values);
    parameters.push_back(std::move(p));
  }
  return parameters;
}

std::string value_text(bool value) { return value ? "true" : "false"; }
std::string value_text(std::int32_t value) { return std::to_string(value); }
std::string value_text(std::uint32_t value) { return std::to_string(value); }

std::string value_text(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string value_text(const std::string& value) { return "\"" + safetext::line(value) + "\""; }

std::string value_text(const std::vector<std::int32_t>& values) {
  constexpr std::size_t shown = 24;
  std::string out = "[";
  for (std::size_t i = 0; i < values.size() && i < shown; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(values[i]);
  }
  if (values.size() > shown) out += ", ... " + std::to_string(values.size() - shown) + " more";
  return out + "]";
}

std::string value_text(const ReportLine& line) {
  return "{number " + std::to_string(line.number) + ", state " + std::to_string(line.state) + ", text " +
         value_text(line.text) + "}";
}

std::string value_text(const std::vector<ParameterInfo>& parameters) {
  std::string out = "[";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) out += ", ";
    out += safetext::line(parameters[i].name) + "=" + value_text(parameters[i].values[0]);
  }
  return out + "]";
}

std::string exception_text(const CORBA_Exception& e) {
  if (const auto* cape = dynamic_cast<const gat::CapeExceptionBody*>(&e)) {
    const char* description = cape->description;
    const char* method = cape->methodName;
    return std::string(e._name()) + " (minus " + std::to_string(cape->minus) + ", method " +
           safetext::line(method != nullptr ? method : "") + "): " + safetext::line(description != nullptr ? description : "");
  }
  std::ostringstream text;
  text << e;
  return text.str();
}

}  // namespace gatcheck
