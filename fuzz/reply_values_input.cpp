// The layout of a reply_values input (fuzz_targets.h), shared by the target and the
// seed maker.
#include <cstring>

#include "fuzz/fuzz_targets.h"

namespace fuzz {
namespace {
// The layout octet keeps the byte order in bit 0 and the offset in bits 1 to 3; the readers below
// ignore the higher bits. For example 0x0B is binary 1011: little endian, offset 5.
constexpr std::uint8_t order_bit = 0x01;
constexpr int offset_shift = 1;
constexpr std::uint8_t offset_mask = 0x07;
}  // namespace

bool reply_value_little_endian(std::uint8_t layout) { return (layout & order_bit) != 0; }
std::size_t reply_value_offset(std::uint8_t layout) { return (layout >> offset_shift) & offset_mask; }

const char* to_string(ReplyValue value) {
  // In the order of ReplyValue.
  static const char* const names[] = {
      "string", "boolean", "long", "double", "CapeTriState", "LongSeq", "CapeParameterInfoSeq",
      "CapeReportLine", "GetStreamConnection out values", "ICapeUtilityReport", "ICapeUtilityIdentification",
      "ICapeUtilityParameter", "ICapeNumericFlowsheet", "ICapeNumericProcessGraph",
      "ICapeNumericPartitionGraph", "ICapeNumericOpenPartitionGraph", "ICapeNumericAnalysis",
      "ICapeNumericSequencing", "ICapeNumericSMAnalysis", "ICapeNumericFlowsheetFactory",
      "ICapeNumericAnalysisFactory", "ICapeNumericTearing", "ICapeNumericPartitioning",
      "ICapeNumericGATComponent", "CapeBAD_INV_ORDER", "CapeBAD_PARAM", "CapeIMP_LIMIT", "CapeNO_IMPLEMENT",
      "CapeNO_CONVERGE", "CapeUNKNOWN", "USER_EXCEPTION body", "SYSTEM_EXCEPTION body", "StringSeq",
      "DoubleSeq", "FloatSeq", "BooleanSeq", "AnySeq", "CapeReportLineSeq", "ICapeNumericTearingSeq"};
  // This ties the number of names to the enumeration, so a new ReplyValue without a name fails to
  // compile. It cannot notice two names in the wrong order.
  static_assert(sizeof names / sizeof names[0] == static_cast<std::size_t>(ReplyValue::Count));
  const auto index = static_cast<std::size_t>(value);
  return index < static_cast<std::size_t>(ReplyValue::Count) ? names[index] : "out of range";
}

std::vector<std::uint8_t> reply_values_input(ReplyValue value, bool little_endian, std::size_t offset,
                                             const std::uint8_t* body, std::size_t size) {
  std::vector<std::uint8_t> input(2 + size);
  input[0] = static_cast<std::uint8_t>(value);
  // The offset is cut to its remainder by 8, which keeps the alignment of CDR data because 8 is
  // the widest boundary CDR pads to. A little-endian body at offset 28 gives 28 % 8 = 4, then 4 <<
  // 1 | 1 = 9.
  input[1] = static_cast<std::uint8_t>((little_endian ? order_bit : 0) | (offset % 8) << offset_shift);
  // An empty body may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (size != 0) std::memcpy(input.data() + 2, body, size);
  return input;
}
}  // namespace fuzz
