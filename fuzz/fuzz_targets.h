// The fuzz targets as plain functions, so that libFuzzer (libfuzzer_entry.cpp) and the
// regression test (tests/fuzz_regressions) run exactly the same code on an input.
//
// Each target takes arbitrary bytes, decodes them as the client decodes what a peer
// sends, and returns a short account of what happened: "ok" for what decoded, the
// CORBA exception's name for what was refused ("MARSHAL"), one entry per step. A
// refusal is the expected answer to bad input. Findings are crashes, sanitizer
// reports, leaks, any exception other than a CORBA one, and InvariantBroken: a
// decoded value that does not survive being written and read again, a refused index
// that was not refused, and the like.
//
// Input layouts:
//   reference_text  the characters of a reference text, up to the first NUL (as
//                   string_to_object would see them): tried as "IOR:", corbaloc and
//                   corbaname.
//   ior_cdr         an encapsulation holding an IOR: byte-order octet, then the IOR
//                   (the bytes that "IOR:" text carries in hex).
//   giop_reader     a byte stream of GIOP messages as a server sends them.
//   ssl_component   the encapsulation of an SSL transport component (TAG_SSL_SEC_TRANS):
//                   byte-order octet, then target_supports, target_requires and port.
//   reply_values    octet 0 picks the ReplyValue (modulo its count); octet 1 bit 0 is
//                   the byte order (1 little endian) and bits 1 to 3 the offset of the
//                   result from the start of the message modulo 8; the rest is the
//                   reply body from the result on.
//   any_value       octet 0 bit 0 is the byte order (1 little endian) and bits 1 to 3
//                   the offset of the value from the start of its stream modulo 8; the
//                   rest is a CDR any (TypeCode, then value).
//   typecode        the same layout, the rest a CDR TypeCode alone.
//   event_value     one typed event value as eventclient's command line gives it, up
//                   to the first NUL ("l[3]:1,2,3").
//   iorinfo_components
//                   octet 0 is 0 for the body of a TAG_MULTIPLE_COMPONENTS profile,
//                   otherwise the tag + 1 of one tagged component; the rest its body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzz {
class InvariantBroken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

std::string reference_text(const std::uint8_t* data, std::size_t size);
std::string ior_cdr(const std::uint8_t* data, std::size_t size);
std::string giop_reader(const std::uint8_t* data, std::size_t size);
std::string ssl_component(const std::uint8_t* data, std::size_t size);
std::string reply_values(const std::uint8_t* data, std::size_t size);
std::string any_value(const std::uint8_t* data, std::size_t size);
std::string typecode(const std::uint8_t* data, std::size_t size);
std::string event_value(const std::uint8_t* data, std::size_t size);
std::string iorinfo_components(const std::uint8_t* data, std::size_t size);

// What a reply body is decoded as by reply_values: each result type of the contract's
// operations, each CAPE exception, the two exception reply bodies as _invoke reads
// them, and the sequence types no operation returns.
enum class ReplyValue : std::uint8_t {
  String,
  Boolean,
  Long,
  Double,
  TriState,
  LongSeq,
  ParameterInfoSeq,
  ReportLine,
  StreamConnection,  // GetStreamConnection's two out longs
  // References, in catalogue order.
  UtilityReport,
  UtilityIdentification,
  UtilityParameter,
  NumericFlowsheet,
  ProcessGraph,
  PartitionGraph,
  OpenPartitionGraph,
  NumericAnalysis,
  Sequencing,
  SMAnalysis,
  FlowsheetFactory,
  AnalysisFactory,
  Tearing,
  Partitioning,
  GATComponent,
  // The CAPE exceptions' members, as _unmarshal reads them.
  CapeBadInvOrder,
  CapeBadParam,
  CapeImpLimit,
  CapeNoImplement,
  CapeNoConverge,
  CapeUnknown,
  // Whole exception reply bodies: repository id first.
  UserExceptionReply,
  SystemExceptionReply,
  // Sequences of the contract that no operation returns.
  StringSeq,
  DoubleSeq,
  FloatSeq,
  BooleanSeq,
  AnySeq,
  ReportLineSeq,
  TearingSeq,
  Count
};
const char* to_string(ReplyValue value);

// A reply_values input: `body` decoded as `value`, starting `offset % 8` bytes into
// its message, in the given byte order.
std::vector<std::uint8_t> reply_values_input(ReplyValue value, bool little_endian, std::size_t offset,
                                             const std::uint8_t* body, std::size_t size);
// What octet 1 of a reply_values input says.
bool reply_value_little_endian(std::uint8_t layout);
std::size_t reply_value_offset(std::uint8_t layout);
}  // namespace fuzz
