// Reply bodies decoded as each result type of the contract, exactly as a proxy reads
// its result (gat::detail::read_result), and as each CAPE exception and exception
// reply. What decodes is written again, read again and written a second time: both
// writes must give the same bytes. Sequences are also copied, indexed out of range
// and read a second time into the same object from what is left of the reply.
//
// A reference whose type id this program does not know as the expected interface or
// one derived from it is narrowed with a remote _is_a; offline_network.cpp makes that
// fail at once with CORBA_TRANSIENT instead of going out to the host in the IOR.
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>

#include "fuzz/exception_replies.h"
#include "fuzz/fuzz_support.h"
#include "gatstubs/gat.h"
#include "gatstubs/invocation.h"

namespace fuzz {
namespace {
using gat::detail::read_result;

// How one kind of result is read, owned, written and printed.
template <class T>
struct PlainCodec {
  using Held = T;
  static Held read(ORBistream& in) { return read_result<T>(in); }
  static void write(ORBostream& out, const Held& value) { out << value; }
  static void print(std::ostream& text, const Held& value) {
    ORBostream rendering(text);
    rendering << value;
  }
  static void check(Held&, ORBistream&) {}
};

struct StringCodec {
  using Held = CORBA_String_var;
  static Held read(ORBistream& in) { return Held(read_result<char*>(in)); }
  static void write(ORBostream& out, const Held& value) { out << value.in(); }
  static void print(std::ostream& text, const Held& value) { text << value.in(); }
  static void check(Held& value, ORBistream&) { require(value.in() != nullptr, "string result: null"); }
};

struct StreamConnectionCodec {
  using Held = std::pair<CORBA_Long, CORBA_Long>;
  static Held read(ORBistream& in) {
    Held ends;
    in >> ends.first >> ends.second;
    return ends;
  }
  static void write(ORBostream& out, const Held& ends) { out << ends.first << ends.second; }
  static void print(std::ostream& text, const Held& ends) { text << ends.first << ' ' << ends.second; }
  static void check(Held&, ORBistream&) {}
};

struct ReportLineCodec {
  using Held = std::unique_ptr<CapeReportLine>;
  static Held read(ORBistream& in) { return Held(read_result<CapeReportLine*>(in)); }
  static void write(ORBostream& out, const Held& line) { out << *line; }
  static void print(std::ostream& text, const Held& line) { text << *line; }
  static void check(Held& line, ORBistream&) {
    const CapeReportLine copy(*line);
    require(encoded(true, [&](ORBostream& out) { out << copy; }) ==
                encoded(true, [&](ORBostream& out) { out << *line; }),
            "CapeReportLine: a copy differs from the original");
  }
};

template <class Seq>
struct SequenceCodec {
  using Held = gat::SequenceVar<Seq>;
  static Held read(ORBistream& in) { return Held(read_result<Seq*>(in)); }
  static void write(ORBostream& out, const Held& sequence) { out << *sequence; }
  static void print(std::ostream& text, const Held& sequence) { text << *sequence; }
  static void check(Held& sequence, ORBistream& rest) {
    const auto wire_of = [](const Seq& s) { return encoded(true, [&](ORBostream& out) { out << s; }); };
    const std::vector<std::uint8_t> wire = wire_of(*sequence);
    require(sequence->length() <= sequence->maximum(), "sequence: longer than its capacity");
    const Seq copy(*sequence);
    require(wire_of(copy) == wire, "sequence: a copy differs from the original");
    Seq assigned;
    assigned = *sequence;
    require(wire_of(assigned) == wire, "sequence: an assigned copy differs from the original");
    const CORBA_ULong length = sequence->length();
    if (length != 0) (void)(*sequence)[length - 1];
    bool refused = false;
    try {
      (void)(*sequence)[length];
    } catch (const CORBA_BAD_PARAM&) {
      refused = true;
    }
    require(refused, "sequence: index " + std::to_string(length) + " past the end was not refused");
    // What follows is read into the same sequence: reuse or replacement of its buffer.
    if (rest.remaining() != 0) {
      (void)outcome_of([&] {
        rest >> *sequence;
        require(sequence->length() <= sequence->maximum(), "sequence: read again beyond its capacity");
        return std::string("ok");
      });
    }
  }
};

template <class X>
struct ReferenceCodec {
  using Held = gat::ProxyVar<X>;
  static Held read(ORBistream& in) { return Held(read_result<X*>(in)); }
  static void write(ORBostream& out, const Held& reference) { out << reference.in(); }
  static void print(std::ostream& text, const Held& reference) { text << reference.in(); }
  static void check(Held& reference, ORBistream&) {
    if (reference.in() == nullptr) return;
    const CORBA_Object* object = reference.in();
    require(object->_type_info()->is_a(X::_desc()->repository_id()),
            std::string("reference: narrowed to ") + X::_desc()->name() + " but is a " + object->_type_info()->name());
    require(object->_is_remote() != 0, "reference: read from a reply but not remote");
  }
};

template <class Codec>
std::string decode_as(ORBistream& in) {
  const bool little_endian = in.little_endian();
  typename Codec::Held value = Codec::read(in);
  const auto wire_of = [little_endian](const typename Codec::Held& v) {
    return encoded(little_endian, [&](ORBostream& out) { Codec::write(out, v); });
  };
  const std::vector<std::uint8_t> wire = wire_of(value);
  ORBistream again(wire.data(), wire.size(), little_endian);
  const typename Codec::Held reread = Codec::read(again);
  require(again.remaining() == 0, "read back: bytes of its own encoding left unread");
  require(wire_of(reread) == wire, "not stable when written and read again");
  std::ostringstream text;
  Codec::print(text, value);
  Codec::check(value, in);
  return "ok";
}

template <class E>
std::string cape_exception(ORBistream& in) {
  const std::unique_ptr<CORBA_Exception> decoded(E::_factory());
  decoded->_unmarshal(in);
  require(E::_narrow(decoded.get()) == decoded.get(), std::string(decoded->_name()) + ": _narrow to itself failed");
  require(CORBA_SystemException::_narrow(decoded.get()) == nullptr,
          std::string(decoded->_name()) + ": narrows to a system exception");
  check_decoded_exception(*decoded, in.little_endian());
  const E& original = static_cast<const E&>(*decoded);
  try {
    original._raise();
  } catch (const E& caught) {
    require(caught.minus == original.minus && caught.completed == original.completed &&
                std::strcmp(caught.interfaceName.in(), original.interfaceName.in()) == 0 &&
                std::strcmp(caught.methodName.in(), original.methodName.in()) == 0 &&
                std::strcmp(caught.description.in(), original.description.in()) == 0 &&
                std::strcmp(caught.helpFile.in(), original.helpFile.in()) == 0,
            std::string(decoded->_name()) + ": the thrown copy differs");
  }
  return "ok";
}

std::string decode(ReplyValue value, ORBistream& in) {
  switch (value) {
    case ReplyValue::String: return decode_as<StringCodec>(in);
    case ReplyValue::Boolean: return decode_as<PlainCodec<CORBA_Boolean>>(in);
    case ReplyValue::Long: return decode_as<PlainCodec<CORBA_Long>>(in);
    case ReplyValue::Double: return decode_as<PlainCodec<CORBA_Double>>(in);
    case ReplyValue::TriState: return decode_as<PlainCodec<CapeTriState>>(in);
    case ReplyValue::LongSeq: return decode_as<SequenceCodec<LongSeq>>(in);
    case ReplyValue::ParameterInfoSeq: return decode_as<SequenceCodec<CapeParameterInfoSeq>>(in);
    case ReplyValue::ReportLine: return decode_as<ReportLineCodec>(in);
    case ReplyValue::StreamConnection: return decode_as<StreamConnectionCodec>(in);
    case ReplyValue::UtilityReport: return decode_as<ReferenceCodec<ICapeUtilityReport>>(in);
    case ReplyValue::UtilityIdentification: return decode_as<ReferenceCodec<ICapeUtilityIdentification>>(in);
    case ReplyValue::UtilityParameter: return decode_as<ReferenceCodec<ICapeUtilityParameter>>(in);
    case ReplyValue::NumericFlowsheet: return decode_as<ReferenceCodec<ICapeNumericFlowsheet>>(in);
    case ReplyValue::ProcessGraph: return decode_as<ReferenceCodec<ICapeNumericProcessGraph>>(in);
    case ReplyValue::PartitionGraph: return decode_as<ReferenceCodec<ICapeNumericPartitionGraph>>(in);
    case ReplyValue::OpenPartitionGraph: return decode_as<ReferenceCodec<ICapeNumericOpenPartitionGraph>>(in);
    case ReplyValue::NumericAnalysis: return decode_as<ReferenceCodec<ICapeNumericAnalysis>>(in);
    case ReplyValue::Sequencing: return decode_as<ReferenceCodec<ICapeNumericSequencing>>(in);
    case ReplyValue::SMAnalysis: return decode_as<ReferenceCodec<ICapeNumericSMAnalysis>>(in);
    case ReplyValue::FlowsheetFactory: return decode_as<ReferenceCodec<ICapeNumericFlowsheetFactory>>(in);
    case ReplyValue::AnalysisFactory: return decode_as<ReferenceCodec<ICapeNumericAnalysisFactory>>(in);
    case ReplyValue::Tearing: return decode_as<ReferenceCodec<ICapeNumericTearing>>(in);
    case ReplyValue::Partitioning: return decode_as<ReferenceCodec<ICapeNumericPartitioning>>(in);
    case ReplyValue::GATComponent: return decode_as<ReferenceCodec<ICapeNumericGATComponent>>(in);
    case ReplyValue::CapeBadInvOrder: return cape_exception<CapeBAD_INV_ORDER>(in);
    case ReplyValue::CapeBadParam: return cape_exception<CapeBAD_PARAM>(in);
    case ReplyValue::CapeImpLimit: return cape_exception<CapeIMP_LIMIT>(in);
    case ReplyValue::CapeNoImplement: return cape_exception<CapeNO_IMPLEMENT>(in);
    case ReplyValue::CapeNoConverge: return cape_exception<CapeNO_CONVERGE>(in);
    case ReplyValue::CapeUnknown: return cape_exception<CapeUNKNOWN>(in);
    case ReplyValue::UserExceptionReply: return decode_user_exception_reply(in);
    case ReplyValue::SystemExceptionReply: return decode_system_exception_reply(in);
    case ReplyValue::StringSeq: return decode_as<SequenceCodec<StringSeq>>(in);
    case ReplyValue::DoubleSeq: return decode_as<SequenceCodec<DoubleSeq>>(in);
    case ReplyValue::FloatSeq: return decode_as<SequenceCodec<FloatSeq>>(in);
    case ReplyValue::BooleanSeq: return decode_as<SequenceCodec<BooleanSeq>>(in);
    case ReplyValue::AnySeq: return decode_as<SequenceCodec<AnySeq>>(in);
    case ReplyValue::ReportLineSeq: return decode_as<SequenceCodec<CapeReportLineSeq>>(in);
    case ReplyValue::TearingSeq: return decode_as<SequenceCodec<ICapeNumericTearingSeq>>(in);
    case ReplyValue::Count: break;
  }
  throw InvariantBroken("reply value kind out of range");
}
}  // namespace

std::string reply_values(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return "too short";
  const auto value = static_cast<ReplyValue>(data[0] % static_cast<std::uint8_t>(ReplyValue::Count));
  const bool little_endian = reply_value_little_endian(data[1]);
  const std::size_t offset = reply_value_offset(data[1]);
  // The body sits where it sat in its message, so that alignment works out as it did.
  const std::size_t body_size = size - 2;
  orb::giop::Message message;
  message.header.little_endian = little_endian;
  message.size = message.capacity = offset + body_size;
  message.bytes = std::make_unique<unsigned char[]>(message.size);
  if (body_size != 0) std::memcpy(message.bytes.get() + offset, data + 2, body_size);
  CORBA_MarshalInBuffer in(std::move(message), offset, nullptr);
  try {
    return std::string(to_string(value)) + " " + outcome_of([&] { return decode(value, in); });
  } catch (const InvariantBroken& e) {
    throw InvariantBroken(std::string(to_string(value)) + ": " + e.what());
  }
}
}  // namespace fuzz
