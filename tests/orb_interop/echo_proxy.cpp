#include "echo_proxy.h"

#include <stdexcept>

namespace orbtest {
namespace {
CORBA_Object* make_echo() { return new Echo(); }

// One request: `write` puts the arguments, `read` takes the results.
template <class Write, class Read>
auto call(const CORBA_Object& target, const char* operation, Write write, Read read) {
  CORBA_MarshalOutBuffer_var request = target._create_request(operation, 1, CORBA::hash(operation));
  write(static_cast<ORBostream&>(*request));
  CORBA_MarshalInBuffer_var reply = target._invoke(request);
  return read(static_cast<ORBistream&>(*reply));
}

template <class Write>
void call_void(const CORBA_Object& target, const char* operation, Write write) {
  call(target, operation, write, [](ORBistream&) { return 0; });
}

void no_arguments(ORBostream&) {}

template <class T>
std::vector<T> read_sequence(ORBistream& in) {
  CORBA_ULong n = 0;
  in >> n;
  if (!in.check_length(n, sizeof(T))) {
    throw CORBA_MARSHAL("sequence of " + std::to_string(n) + " elements does not fit in the reply");
  }
  std::vector<T> v(n);
  in.read_array(v.data(), n);
  return v;
}
}  // namespace

const CORBA_Exception::Description Failure::_description{"Failure", "IDL:OrbTest/Failure:1.0", &Failure::_factory,
                                                         &CORBA_UserException::_description};

const CORBA_TypeInfo* Echo::_desc() {
  static const CORBA_TypeInfo type("Echo", repository_id, nullptr, &make_echo, nullptr, 0, nullptr, 0,
                                   CORBA_Object::_desc(), nullptr);
  return &type;
}
// Registered before main, so that references read from replies become Echo proxies.
static const CORBA_TypeInfo* const echo_type_registered = Echo::_desc();

void* Echo::_safe_narrow(const CORBA_TypeInfo* type) const {
  if (type != nullptr && *type == *_desc()) {
    return static_cast<void*>(const_cast<Echo*>(this));
  }
  return CORBA_Object::_safe_narrow(type);
}

Echo* Echo::_narrow(CORBA_Object* obj) {
  if (obj == nullptr) {
    return nullptr;
  }
  auto* echo = static_cast<Echo*>(obj->_safe_narrow(_desc()));
  if (echo != nullptr) {
    echo->_ref();
  }
  return echo;
}

CORBA_Long Echo::echo_long(CORBA_Long v) const {
  return call(*this, "echo_long", [&](ORBostream& o) { o << v; }, [](ORBistream& i) { CORBA_Long r; i >> r; return r; });
}
CORBA_ULong Echo::echo_ulong(CORBA_ULong v) const {
  return call(*this, "echo_ulong", [&](ORBostream& o) { o << v; }, [](ORBistream& i) { CORBA_ULong r; i >> r; return r; });
}
CORBA_Double Echo::echo_double(CORBA_Double v) const {
  return call(*this, "echo_double", [&](ORBostream& o) { o << v; }, [](ORBistream& i) { CORBA_Double r; i >> r; return r; });
}
CORBA_Float Echo::echo_float(CORBA_Float v) const {
  return call(*this, "echo_float", [&](ORBostream& o) { o << v; }, [](ORBistream& i) { CORBA_Float r; i >> r; return r; });
}
CORBA_Boolean Echo::echo_boolean(CORBA_Boolean v) const {
  return call(*this, "echo_boolean", [&](ORBostream& o) { o << v; },
              [](ORBistream& i) { CORBA_Boolean r; i >> r; return r; });
}
CORBA_Octet Echo::echo_octet(CORBA_Octet v) const {
  return call(*this, "echo_octet", [&](ORBostream& o) { o << v; }, [](ORBistream& i) { return i.read_octet(); });
}
std::string Echo::echo_string(const char* v) const {
  return call(*this, "echo_string", [&](ORBostream& o) { o << v; }, [](ORBistream& i) { return i.read_string(); });
}
std::vector<CORBA_Long> Echo::echo_long_seq(const std::vector<CORBA_Long>& v) const {
  return call(
      *this, "echo_long_seq",
      [&](ORBostream& o) {
        o << static_cast<CORBA_ULong>(v.size());
        o.write_array(v.data(), static_cast<CORBA_ULong>(v.size()));
      },
      [](ORBistream& i) { return read_sequence<CORBA_Long>(i); });
}
std::vector<CORBA_Double> Echo::echo_double_seq(const std::vector<CORBA_Double>& v) const {
  return call(
      *this, "echo_double_seq",
      [&](ORBostream& o) {
        o << static_cast<CORBA_ULong>(v.size());
        o.write_array(v.data(), static_cast<CORBA_ULong>(v.size()));
      },
      [](ORBistream& i) { return read_sequence<CORBA_Double>(i); });
}
CORBA_Object* Echo::echo_object(const CORBA_Object* v) const {
  return call(*this, "echo_object", [&](ORBostream& o) { o << v; },
              [](ORBistream& i) { return CORBA_Object::_read(i, CORBA_Object::_desc()); });
}
CORBA_Double Echo::mixed(CORBA_Octet a, CORBA_Double b, const char* c, CORBA_Long d, CORBA_Long& d_out,
                         std::string& c_out) const {
  return call(
      *this, "mixed", [&](ORBostream& o) { o << a << b << c << d; },
      [&](ORBistream& i) {
        CORBA_Double r;
        i >> r >> d_out;
        c_out = i.read_string();
        return r;
      });
}
void Echo::raise_failure(CORBA_Long code, const char* reason) const {
  call_void(*this, "raise_failure", [&](ORBostream& o) { o << code << reason; });
}
void Echo::raise_system(const char* name, CORBA_ULong minor, CORBA_ULong completed) const {
  call_void(*this, "raise_system", [&](ORBostream& o) { o << name << minor << completed; });
}
void Echo::sleep_ms(CORBA_ULong milliseconds) const {
  call_void(*this, "sleep_ms", [&](ORBostream& o) { o << milliseconds; });
}
void Echo::notify(CORBA_Long v) const {
  CORBA_MarshalOutBuffer_var request = _create_request("notify", 0, CORBA::hash("notify"));
  *request << v;
  CORBA_MarshalInBuffer_var reply = _invoke(request);
  if (reply != nullptr) {
    throw std::logic_error("a one-way request returned a reply");
  }
}
CORBA_Long Echo::last_notified() const {
  return call(*this, "last_notified", no_arguments, [](ORBistream& i) { CORBA_Long r; i >> r; return r; });
}
CORBA_ULong Echo::forwards() const {
  return call(*this, "forwards", no_arguments, [](ORBistream& i) { CORBA_ULong r; i >> r; return r; });
}
void Echo::ping() const { call_void(*this, "ping", no_arguments); }
CORBA_Long Echo::add(CORBA_Long a, CORBA_Long b) const {
  return call(*this, "add", [&](ORBostream& o) { o << a << b; }, [](ORBistream& i) { CORBA_Long r; i >> r; return r; });
}
LongSeq Echo::make_long_seq(CORBA_ULong length) const {
  return call(
      *this, "make_long_seq", [&](ORBostream& o) { o << length; },
      [](ORBistream& i) {
        LongSeq seq;
        i >> seq.length;
        if (!i.check_length(seq.length, sizeof(CORBA_Long))) {
          throw CORBA_MARSHAL("sequence of " + std::to_string(seq.length) + " longs does not fit in the reply");
        }
        seq.data.reset(static_cast<CORBA_Long*>(orb::bulk_storage::allocate(std::size_t{seq.length} * 4)));
        i.read_array(seq.data.get(), seq.length);
        return seq;
      });
}

VersionedEcho echo_long_showing_versions(const Echo& echo, CORBA_Long v) {
  VersionedEcho result;
  CORBA_MarshalOutBuffer_var request = echo._create_request("echo_long", 1, CORBA::hash("echo_long"));
  *request << v;
  result.request_minor = request->data()[5];
  CORBA_MarshalInBuffer_var reply = echo._invoke(request);
  result.reply_minor = reply->data()[5];
  *reply >> result.value;
  return result;
}

Ref<Echo> echo_from_string(const std::string& reference) { return echo_from_string(reference, CORBA_ORB::instance()); }

Ref<Echo> echo_from_string(const std::string& reference, CORBA_ORB& orb) {
  CORBA_Object_var obj = orb.string_to_object(reference.c_str());
  Ref<Echo> echo(Echo::_narrow(obj));
  if (!echo) {
    throw std::runtime_error("not an Echo: " + reference);
  }
  return echo;
}

}  // namespace orbtest
