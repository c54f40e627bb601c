// An independent supplier and consumer of an event channel, on omniORB: the far end
// that shows events made by our ORB are standard ones, and the other way round.
//
//   omni_event_peer consume CHANNEL COUNT TIMEOUT_MS READY_FILE
//       connects as a pull consumer, creates READY_FILE, then prints COUNT events, one a
//       line in eventclient's typed form; exit 1 when they do not arrive in time
//   omni_event_peer supply CHANNEL kinds     pushes one event of each kind in kinds_pushed
//   omni_event_peer supply CHANNEL N         pushes the longs 0 to N-1
//
// CHANNEL is any reference text omniORB reads, corbaname:: URLs among them. Strings are
// printed as they are, without eventclient's escapes: the tests send plain ones.
#include <cos_events.hh>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {
template <class T>
std::string number(T v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string scalar(CORBA::TCKind kind, const CORBA::Any& any) {
  switch (kind) {
    case CORBA::tk_short: { CORBA::Short v; any >>= v; return "h:" + number(v); }
    case CORBA::tk_ushort: { CORBA::UShort v; any >>= v; return "H:" + number(v); }
    case CORBA::tk_long: { CORBA::Long v; any >>= v; return "l:" + number(v); }
    case CORBA::tk_ulong: { CORBA::ULong v; any >>= v; return "L:" + number(v); }
    case CORBA::tk_longlong: { CORBA::LongLong v; any >>= v; return "q:" + number(v); }
    case CORBA::tk_ulonglong: { CORBA::ULongLong v; any >>= v; return "Q:" + number(v); }
    case CORBA::tk_float: { CORBA::Float v; any >>= v; return "f:" + number(v); }
    case CORBA::tk_double: { CORBA::Double v; any >>= v; return "d:" + number(v); }
    case CORBA::tk_boolean: { CORBA::Boolean v; any >>= CORBA::Any::to_boolean(v); return std::string("b:") + (v ? "1" : "0"); }
    case CORBA::tk_char: { CORBA::Char v; any >>= CORBA::Any::to_char(v); return std::string("c:") + static_cast<char>(v); }
    case CORBA::tk_octet: { CORBA::Octet v; any >>= CORBA::Any::to_octet(v); return "o:" + number(unsigned{v}); }
    case CORBA::tk_string: { const char* v; any >>= v; return std::string("s:") + v; }
    default: return "?:unexpected kind " + number(static_cast<int>(kind));
  }
}

template <class Seq, class Element>
std::string sequence(const CORBA::Any& any, const char* prefix, Element element) {
  const Seq* seq = nullptr;
  if (!(any >>= seq)) return std::string(prefix) + "[?]:not extracted";
  std::string text = std::string(prefix) + "[" + number(seq->length()) + "]:";
  for (CORBA::ULong i = 0; i < seq->length(); ++i) text += (i ? "," : "") + element((*seq)[i]);
  return text;
}

std::string typed(const CORBA::Any& any) {
  CORBA::TypeCode_var type = any.type();
  while (type->kind() == CORBA::tk_alias) type = type->content_type();
  if (type->kind() == CORBA::tk_null) return "n:";
  if (type->kind() != CORBA::tk_sequence) return scalar(type->kind(), any);
  CORBA::TypeCode_var element = type->content_type();
  while (element->kind() == CORBA::tk_alias) element = element->content_type();
  const auto num = [](auto v) { return number(v); };
  switch (element->kind()) {
    case CORBA::tk_long: return sequence<CORBA::LongSeq>(any, "l", num);
    case CORBA::tk_double: return sequence<CORBA::DoubleSeq>(any, "d", num);
    case CORBA::tk_ushort: return sequence<CORBA::UShortSeq>(any, "H", num);
    case CORBA::tk_octet: return sequence<CORBA::OctetSeq>(any, "o", [](CORBA::Octet v) { return number(unsigned{v}); });
    case CORBA::tk_boolean: return sequence<CORBA::BooleanSeq>(any, "b", [](CORBA::Boolean v) { return std::string(v ? "1" : "0"); });
    case CORBA::tk_string: return sequence<CORBA::StringSeq>(any, "s", [](const char* v) { return std::string(v); });
    default: return "?[]:unexpected element kind " + number(static_cast<int>(element->kind()));
  }
}

// The events `supply CHANNEL kinds` pushes, with omniORB's own types (the sequences with
// their aliased TypeCodes, CORBA::LongSeq and the like).
void push_kinds(CosEventChannelAdmin::ProxyPushConsumer_ptr to_channel) {
  CORBA::Any a;
  const auto push = [&]() { to_channel->push(a); };
  a <<= CORBA::Short(-3); push();
  a <<= CORBA::UShort(65535); push();
  a <<= CORBA::Long(-2147483647 - 1); push();
  a <<= CORBA::ULong(4294967295u); push();
  a <<= CORBA::LongLong(-9223372036854775807LL - 1); push();
  a <<= CORBA::ULongLong(18446744073709551615ULL); push();
  a <<= CORBA::Float(0.1f); push();
  a <<= CORBA::Double(1e-300); push();
  a <<= CORBA::Any::from_boolean(true); push();
  a <<= CORBA::Any::from_char('Z'); push();
  a <<= CORBA::Any::from_octet(200); push();
  a <<= "from omniORB"; push();
  CORBA::LongSeq longs(3); longs.length(3); longs[0] = 1; longs[1] = -2; longs[2] = 3;
  a <<= longs; push();
  CORBA::StringSeq strings(2); strings.length(2); strings[0] = "a"; strings[1] = "b c";
  a <<= strings; push();
  CORBA::OctetSeq octets(2); octets.length(2); octets[0] = 0; octets[1] = 255;
  a <<= octets; push();
  CORBA::DoubleSeq doubles(2); doubles.length(2); doubles[0] = 0.5; doubles[1] = -2;
  a <<= doubles; push();
  CORBA::BooleanSeq booleans(2); booleans.length(2); booleans[0] = true; booleans[1] = false;
  a <<= booleans; push();
  a = CORBA::Any(); push();  // an empty any
}

int consume(CORBA::ORB_ptr orb, const char* channel_text, long count, long timeout_ms, const char* ready_file) {
  CORBA::Object_var obj = orb->string_to_object(channel_text);
  CosEventChannelAdmin::EventChannel_var channel = CosEventChannelAdmin::EventChannel::_narrow(obj);
  CosEventChannelAdmin::ConsumerAdmin_var admin = channel->for_consumers();
  CosEventChannelAdmin::ProxyPullSupplier_var from_channel = admin->obtain_pull_supplier();
  from_channel->connect_pull_consumer(CosEventComm::PullConsumer::_nil());
  std::ofstream(ready_file) << "connected\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  long received = 0;
  while (received < count && std::chrono::steady_clock::now() < deadline) {
    CORBA::Boolean has_event = 0;
    CORBA::Any_var event = from_channel->try_pull(has_event);
    if (has_event) {
      std::cout << typed(event.in()) << std::endl;
      ++received;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  from_channel->disconnect_pull_supplier();
  if (received < count) {
    std::cerr << "omni_event_peer: " << received << " of " << count << " events arrived" << std::endl;
    return 1;
  }
  return 0;
}

int supply(CORBA::ORB_ptr orb, const char* channel_text, const std::string& what) {
  CORBA::Object_var obj = orb->string_to_object(channel_text);
  CosEventChannelAdmin::EventChannel_var channel = CosEventChannelAdmin::EventChannel::_narrow(obj);
  CosEventChannelAdmin::SupplierAdmin_var admin = channel->for_suppliers();
  CosEventChannelAdmin::ProxyPushConsumer_var to_channel = admin->obtain_push_consumer();
  to_channel->connect_push_supplier(CosEventComm::PushSupplier::_nil());
  if (what == "kinds") {
    push_kinds(to_channel);
  } else {
    const long n = std::stol(what);
    for (long i = 0; i < n; ++i) {
      CORBA::Any a;
      a <<= CORBA::Long(i);
      to_channel->push(a);
    }
  }
  to_channel->disconnect_push_consumer();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "consume" && argc == 6) {
      status = consume(orb, argv[2], std::stol(argv[3]), std::stol(argv[4]), argv[5]);
    } else if (mode == "supply" && argc == 4) {
      status = supply(orb, argv[2], argv[3]);
    } else {
      std::cerr << "usage: omni_event_peer consume CHANNEL COUNT TIMEOUT_MS READY_FILE | supply CHANNEL kinds|N"
                << std::endl;
    }
    orb->destroy();
    return status;
  } catch (const CORBA::Exception& e) {
    std::cerr << "omni_event_peer: CORBA exception " << e._name() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "omni_event_peer: " << e.what() << std::endl;
  }
  return 1;
}
