// The fuzz targets' functions outside libFuzzer.
//
// KeptInput: every input a target once failed on, kept in fuzz/corpus/regressions/
// <target>/<fault>, replayed with the account the fixed code gives for it (in the
// sanitizer build this also catches the memory fault itself). Every kept file must
// have its row.
// TargetDecodes: crafted inputs that each target must decode, or refuse, as stated.
// A target that refused everything would fuzz nothing and find nothing; these rows
// pin down that the inputs reach the decoders the way fuzz_targets.h describes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "gatstubs/gat.h"
#include "orb/wire/giop.h"
#include "orb/wire/ior.h"

namespace {
namespace fs = std::filesystem;
namespace giop = orb::giop;
using Bytes = std::vector<std::uint8_t>;
using Write = std::function<void(ORBostream&)>;
using Target = std::string (*)(const std::uint8_t*, std::size_t);

std::string run(Target target, const Bytes& input) { return target(input.data(), input.size()); }

Bytes read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `write`'s output as it would sit `offset` bytes into a message.
Bytes encoded_at(std::size_t offset, bool little_endian, const Write& write) {
  ORBostream out(little_endian);
  if (offset != 0) std::memset(out.grow(offset), 0, offset);
  write(out);
  return Bytes(out.data() + offset, out.data() + out.size());
}

Bytes reply_value(fuzz::ReplyValue value, const Write& write, bool little_endian = true, std::size_t offset = 0) {
  const Bytes body = encoded_at(offset, little_endian, write);
  return fuzz::reply_values_input(value, little_endian, offset, body.data(), body.size());
}

orb::Ior reference_to(const char* type_id, const char* host, std::uint16_t port) {
  orb::IiopProfile profile;
  profile.minor = 2;
  profile.host = host;
  profile.port = port;
  profile.object_key = {'k', 'e', 'y'};
  orb::Ior ior;
  ior.type_id = type_id;
  ior.profiles.push_back(orb::TaggedProfile::of(profile));
  return ior;
}

void cape_members(ORBostream& out, CORBA_Long minus, CORBA_ULong completed) {
  out << minus << completed << "ICapeNumericTearing" << "Perform" << "did not converge" << "help.txt";
}

// A GIOP message: header, then what `write` puts after it; the size is patched in.
Bytes message(std::uint8_t minor, giop::MsgType type, bool more_fragments, const Write& write) {
  ORBostream out(true);
  unsigned char* header = out.grow(giop::header_size);
  const unsigned char start[] = {'G', 'I', 'O', 'P', 1, minor,
                                 static_cast<unsigned char>(1 | (more_fragments ? 2 : 0)),
                                 static_cast<unsigned char>(type), 0, 0, 0, 0};
  std::memcpy(header, start, sizeof start);
  write(out);
  giop::patch_message_size(out);
  return Bytes(out.data(), out.data() + out.size());
}

Bytes reply(std::uint8_t minor, giop::ReplyStatus status, const Write& body) {
  return message(minor, giop::MsgType::Reply, false, [&](ORBostream& out) {
    if (minor <= 1) out << CORBA_ULong{0};  // no service context
    out << CORBA_ULong{7} << static_cast<CORBA_ULong>(status);
    if (minor >= 2) {
      out << CORBA_ULong{0};
      out.align(8);
    }
    body(out);
  });
}

// `whole` sent as a first message carrying `split` body bytes and one Fragment with
// the rest (after the request id from GIOP 1.2 on).
Bytes in_two_fragments(const Bytes& whole, std::size_t split, CORBA_ULong request_id) {
  const std::uint8_t minor = whole[5];
  Bytes first = message(minor, giop::MsgType::Reply, true, [&](ORBostream& out) {
    std::memcpy(out.grow(split), whole.data() + giop::header_size, split);
  });
  const Bytes second = message(minor, giop::MsgType::Fragment, false, [&](ORBostream& out) {
    if (minor >= 2) out << request_id;
    const std::size_t rest = whole.size() - giop::header_size - split;
    std::memcpy(out.grow(rest), whole.data() + giop::header_size + split, rest);
  });
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes encapsulated(const orb::Ior& ior) {
  ORBostream out(true);
  out << CORBA_Octet{1};
  orb::write_ior(out, ior);
  return Bytes(out.data(), out.data() + out.size());
}

const Write long_seq_5_0_7 = [](ORBostream& out) {
  const CORBA_Long values[] = {5, 0, 7};
  out << CORBA_ULong{3};
  out.write_array(values, 3);
};
const Write no_converge_reply = [](ORBostream& out) {
  out << "IDL:CapeNO_CONVERGE:1.0";
  cape_members(out, -5, 1);
};

// ---------------------------------------------------------------------------------
// Kept inputs of fixed faults.

struct KeptInput {
  const char* fault;  // the file's name in fuzz/corpus/regressions/<target>/
  const char* target;
  Target function;
  const char* account;  // what the fixed code makes of it
};

const KeptInput kept_inputs[] = {
    // The "no IIOP profile" error of a request read the reference's type id after
    // the IOR holding it had been freed.
    {"narrowing_a_reference_without_iiop_profile", "reply_values", fuzz::reply_values,
     "ICapeNumericGATComponent INV_OBJREF"},
};

void PrintTo(const KeptInput& kept, std::ostream* out) { *out << kept.target << "/" << kept.fault; }

class KeptInputTest : public ::testing::TestWithParam<KeptInput> {};

TEST_P(KeptInputTest, DecodesAsTheFixedCodeDoes) {
  const KeptInput& kept = GetParam();
  const fs::path file = fs::path(GAT_FUZZ_REGRESSIONS_DIR) / kept.target / kept.fault;
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(run(kept.function, read_bytes(file)), kept.account);
}

INSTANTIATE_TEST_SUITE_P(Faults, KeptInputTest, ::testing::ValuesIn(kept_inputs),
                         [](const ::testing::TestParamInfo<KeptInput>& info) { return std::string(info.param.fault); });

TEST(KeptInputs, EveryKeptFileHasItsCase) {
  std::set<std::string> listed;
  for (const KeptInput& kept : kept_inputs) listed.insert(std::string(kept.target) + "/" + kept.fault);
  for (const auto& entry : fs::recursive_directory_iterator(GAT_FUZZ_REGRESSIONS_DIR)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), GAT_FUZZ_REGRESSIONS_DIR).string();
    EXPECT_EQ(listed.count(name), 1u) << name << " is kept but has no row in kept_inputs";
  }
}

// The fault itself, through the ORB: the error names the reference it refused.
TEST(NarrowingAReferenceWithoutIiopProfile, NamesTheReferenceInTheError) {
  orb::Ior ior;
  ior.type_id = "IDL:omg.org/CORBA/NO_MEMORY:1.0";
  const Bytes wire = encoded_at(0, true, [&](ORBostream& out) { orb::write_ior(out, ior); });
  ORBistream in(wire.data(), wire.size(), true);
  const CORBA_Object_var object = CORBA_Object::_read(in, ICapeNumericGATComponent::_desc());
  ASSERT_NE(object.in(), nullptr);
  try {
    (void)object->_is_a("IDL:ICapeNumericGATComponent:1.0");
    FAIL() << "_is_a on a reference without IIOP profile did not fail";
  } catch (const CORBA_INV_OBJREF& e) {
    EXPECT_NE(e.detail().find("the reference to IDL:omg.org/CORBA/NO_MEMORY:1.0 has no IIOP profile"),
              std::string::npos)
        << e.detail();
  }
}

// ---------------------------------------------------------------------------------
// What the targets make of crafted inputs.

// An any_value or typecode input: the layout octet, then `write`'s output as it sits
// `offset` bytes into its stream.
Bytes layout_then(bool little_endian, std::size_t offset, const Write& write) {
  Bytes bytes{static_cast<std::uint8_t>((little_endian ? 1 : 0) | (offset << 1))};
  const Bytes body = encoded_at(offset, little_endian, write);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

CORBA_Any any_of_long_seq() {
  CORBA_Any any;
  any.set(CORBA_Any::Seq<CORBA_Long>{4, -4});
  return any;
}

struct Crafted {
  const char* name;
  Target function;
  std::function<Bytes()> input;
  const char* account;
};

void PrintTo(const Crafted& c, std::ostream* out) { *out << c.name; }

class TargetDecodesTest : public ::testing::TestWithParam<Crafted> {};

TEST_P(TargetDecodesTest, GivesTheExpectedAccount) {
  const Crafted& c = GetParam();
  EXPECT_EQ(run(c.function, c.input()), c.account);
}

using V = fuzz::ReplyValue;
using S = giop::ReplyStatus;

const Crafted crafted[] = {
    // reply_values: results, exceptions and the length check.
    {"long_seq_of_three", fuzz::reply_values, [] { return reply_value(V::LongSeq, long_seq_5_0_7); }, "LongSeq ok"},
    {"long_seq_big_endian_four_bytes_into_its_message", fuzz::reply_values,
     [] { return reply_value(V::LongSeq, long_seq_5_0_7, false, 4); }, "LongSeq ok"},
    {"long_seq_count_beyond_the_reply", fuzz::reply_values,
     [] { return reply_value(V::LongSeq, [](ORBostream& out) { out << CORBA_ULong{1000} << CORBA_Long{1}; }); },
     "LongSeq MARSHAL"},
    {"tristate_2", fuzz::reply_values,
     [] { return reply_value(V::TriState, [](ORBostream& out) { out << CORBA_ULong{2}; }); }, "CapeTriState ok"},
    {"tristate_3", fuzz::reply_values,
     [] { return reply_value(V::TriState, [](ORBostream& out) { out << CORBA_ULong{3}; }); },
     "CapeTriState BAD_PARAM"},
    {"parameter_info_seq_of_two", fuzz::reply_values,
     [] {
       return reply_value(V::ParameterInfoSeq, [](ORBostream& out) {
         out << CORBA_ULong{2};
         for (const char* name : {"limit", "depth"}) {
           out << name << "a parameter";
           for (int i = 1; i <= 6; ++i) out << CORBA_Double{i * 0.5};
         }
       });
     },
     "CapeParameterInfoSeq ok"},
    {"report_line", fuzz::reply_values,
     [] {
       return reply_value(V::ReportLine, [](ORBostream& out) { out << CORBA_Long{1} << CORBA_ULong{2} << "torn: 6"; });
     },
     "CapeReportLine ok"},
    {"cape_no_converge_members", fuzz::reply_values,
     [] { return reply_value(V::CapeNoConverge, [](ORBostream& out) { cape_members(out, -5, 1); }); },
     "CapeNO_CONVERGE ok"},
    {"user_exception_reply", fuzz::reply_values, [] { return reply_value(V::UserExceptionReply, no_converge_reply); },
     "USER_EXCEPTION body raises CapeNO_CONVERGE"},
    {"user_exception_reply_completed_3", fuzz::reply_values,
     [] {
       return reply_value(V::UserExceptionReply, [](ORBostream& out) {
         out << "IDL:CapeBAD_PARAM:1.0";
         cape_members(out, 0, 3);
       });
     },
     "USER_EXCEPTION body BAD_PARAM"},
    {"user_exception_reply_unknown_id", fuzz::reply_values,
     [] { return reply_value(V::UserExceptionReply, [](ORBostream& out) { out << "IDL:Elsewhere:1.0"; }); },
     "USER_EXCEPTION body unknown user exception"},
    {"system_exception_reply", fuzz::reply_values,
     [] {
       return reply_value(V::SystemExceptionReply, [](ORBostream& out) {
         out << "IDL:omg.org/CORBA/TRANSIENT:1.0" << CORBA_ULong{3} << CORBA_ULong{1};
       });
     },
     "SYSTEM_EXCEPTION body raises TRANSIENT"},
    {"nil_reference", fuzz::reply_values,
     [] { return reply_value(V::Tearing, [](ORBostream& out) { orb::write_ior(out, orb::Ior{}); }); },
     "ICapeNumericTearing ok"},
    {"tearing_reference_as_analysis", fuzz::reply_values,
     [] {
       return reply_value(V::NumericAnalysis, [](ORBostream& out) {
         orb::write_ior(out, reference_to("IDL:ICapeNumericTearing:1.0", "127.0.0.1", 2809));
       });
     },
     "ICapeNumericAnalysis ok"},
    // Narrowing an unknown type asks the object; the targets keep that off the network.
    {"unknown_type_narrowed_offline", fuzz::reply_values,
     [] {
       return reply_value(V::Tearing, [](ORBostream& out) {
         orb::write_ior(out, reference_to("IDL:Elsewhere:1.0", "127.0.0.1", 9));
       });
     },
     "ICapeNumericTearing TRANSIENT"},
    {"too_short", fuzz::reply_values, [] { return Bytes{3}; }, "too short"},

    // giop_reader: messages, fragments, limits and reply bodies.
    {"reply_1_2", fuzz::giop_reader, [] { return reply(2, S::NoException, long_seq_5_0_7); },
     "message; NO_EXCEPTION"},
    {"reply_1_0_user_exception", fuzz::giop_reader, [] { return reply(0, S::UserException, no_converge_reply); },
     "message; USER_EXCEPTION raises CapeNO_CONVERGE"},
    {"reply_1_1_in_two_fragments", fuzz::giop_reader,
     [] { return in_two_fragments(reply(1, S::NoException, long_seq_5_0_7), 6, 7); }, "message; NO_EXCEPTION"},
    {"reply_1_2_in_two_fragments", fuzz::giop_reader,
     [] { return in_two_fragments(reply(2, S::NoException, long_seq_5_0_7), 8, 7); }, "message; NO_EXCEPTION"},
    {"fragment_of_another_request", fuzz::giop_reader,
     [] { return in_two_fragments(reply(2, S::NoException, long_seq_5_0_7), 8, 8); }, "MARSHAL"},
    {"location_forward", fuzz::giop_reader,
     [] {
       return reply(2, S::LocationForward, [](ORBostream& out) {
         orb::write_ior(out, reference_to("IDL:ICapeNumericTearing:1.0", "127.0.0.1", 2809));
       });
     },
     "message; LOCATION_FORWARD forward to 127.0.0.1:2809"},
    {"reply_then_locate_reply", fuzz::giop_reader,
     [] {
       return reply(2, S::NoException, [](ORBostream&) {}) +
              message(2, giop::MsgType::LocateReply, false, [](ORBostream& out) {
                out << CORBA_ULong{8} << CORBA_ULong{1};
              });
     },
     "message; NO_EXCEPTION; message; LocateReply OBJECT_HERE"},
    {"not_giop", fuzz::giop_reader, [] { return text("POST / HTTP/1.1\r\n"); }, "MARSHAL"},
    {"over_the_target_size_limit_of_256_KiB", fuzz::giop_reader,
     [] {
       return message(2, giop::MsgType::Reply, false,
                      [](ORBostream& out) { std::memset(out.grow(300000), 0, 300000); });
     },
     "IMP_LIMIT"},

    // ior_cdr
    {"encapsulated_ior", fuzz::ior_cdr,
     [] { return encapsulated(reference_to("IDL:ICapeNumericTearing:1.0", "::1", 1)); }, "ok"},
    {"encapsulated_nil", fuzz::ior_cdr, [] { return encapsulated(orb::Ior{}); }, "nil"},
    {"truncated_ior", fuzz::ior_cdr,
     [] {
       Bytes b = encapsulated(reference_to("IDL:ICapeNumericTearing:1.0", "localhost", 2809));
       b.resize(b.size() - 5);
       return b;
     },
     "MARSHAL"},
    {"no_byte_order_octet", fuzz::ior_cdr, [] { return Bytes{7, 0, 0, 0}; }, "no byte-order octet"},

    // any_value and typecode: octet 0 gives the byte order and the offset.
    {"any_long_seq_little_endian_five_bytes_in", fuzz::any_value,
     [] { return layout_then(true, 5, [](ORBostream& out) { out << any_of_long_seq(); }); }, "ok"},
    {"any_long_seq_big_endian", fuzz::any_value,
     [] { return layout_then(false, 0, [](ORBostream& out) { out << any_of_long_seq(); }); }, "ok"},
    {"any_of_a_struct", fuzz::any_value,
     [] { return layout_then(true, 0, [](ORBostream& out) { out << CORBA_ULong{15} << CORBA_ULong{0}; }); },
     "BAD_TYPECODE"},
    {"any_string_over_its_bound", fuzz::any_value,
     [] { return layout_then(true, 0, [](ORBostream& out) { out << CORBA_ULong{18} << CORBA_ULong{1} << "ab"; }); },
     "MARSHAL"},
    {"typecode_of_a_sequence", fuzz::typecode,
     [] { return layout_then(false, 3, [](ORBostream& out) { out << any_of_long_seq().type(); }); }, "ok"},
    {"typecode_nested_too_deep", fuzz::typecode,
     [] {
       CORBA_TypeCode deep(CORBA_tk_long);
       for (int i = 0; i <= CORBA_TypeCode::Limits().max_nesting; ++i) deep = CORBA_TypeCode::alias("", "", deep);
       return layout_then(true, 0, [&](ORBostream& out) { out << deep; });
     },
     "IMP_LIMIT"},
    {"typecode_empty", fuzz::typecode, [] { return Bytes{}; }, "too short"},

    // ssl_component
    {"ssl_transport_big_endian", fuzz::ssl_component,
     [] { return Bytes{0, 0, 0, 0x66, 0, 0x66, 0x0F, 0xA1}; }, "ok"},
    {"ssl_transport_little_endian_extended", fuzz::ssl_component,
     [] { return Bytes{1, 0, 0x66, 0, 0x26, 0, 0xA1, 0x0F, 0xEE, 0xEE}; }, "ok"},
    {"ssl_transport_without_port", fuzz::ssl_component, [] { return Bytes{0, 0, 0, 0x66, 0, 0x66}; }, "MARSHAL"},
    {"ssl_transport_byte_order_2", fuzz::ssl_component, [] { return Bytes{2, 0, 0, 0x66, 0, 0x66, 0, 1}; },
     "MARSHAL"},

    // reference_text
    {"ior_text", fuzz::reference_text,
     [] { return text(orb::to_ior_string(reference_to("IDL:ICapeNumericTearing:1.0", "127.0.0.1", 2809))); },
     "IOR ok; corbaloc BAD_PARAM; corbaname BAD_PARAM; string_to_object ok"},
    {"corbaloc_text", fuzz::reference_text, [] { return text("corbaloc:iiop:1.2@127.0.0.1:2809,:[::1]/Key%20A"); },
     "IOR BAD_PARAM; corbaloc ok; corbaname BAD_PARAM; string_to_object ok"},
    {"nothing_after_a_nul_is_read", fuzz::reference_text,
     [] { return text(std::string("corbaloc::h:1/k\0:::", 19)); },
     "IOR BAD_PARAM; corbaloc ok; corbaname BAD_PARAM; string_to_object ok"},
    {"corbaloc_ssliop_text", fuzz::reference_text, [] { return text("corbaloc:ssliop:1.0@127.0.0.1:4001,ssliop:1.2@h/k"); },
     "IOR BAD_PARAM; corbaloc ok; corbaname BAD_PARAM; string_to_object ok"},
    {"corbaname_resolved_offline", fuzz::reference_text, [] { return text("corbaname::127.0.0.1:9#GAT"); },
     "IOR BAD_PARAM; corbaloc BAD_PARAM; corbaname ok; string_to_object TRANSIENT"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, TargetDecodesTest, ::testing::ValuesIn(crafted),
                         [](const ::testing::TestParamInfo<Crafted>& info) { return std::string(info.param.name); });
}  // namespace
