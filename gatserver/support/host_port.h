// The "host:port" text of a listening address, as omniORB's endpoints, corbaloc URLs
// and people write it: an IPv6 address goes in brackets ("[::1]:4000"), since its
// own colons would otherwise run into the port's.
#pragma once

#include <cstdint>
#include <string>

namespace gatserver {

std::string host_and_port(const std::string& host, std::uint16_t port);

}  // namespace gatserver
