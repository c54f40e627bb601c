// Test support: the loopback interfaces. Tests that need IPv6 skip (GTEST_SKIP) on a
// machine without ::1.
#pragma once

namespace testsupport {

enum class Loopback { ipv4, ipv6 };  // 127.0.0.1 or ::1

// True when a socket can be bound to ::1 here.
bool ipv6_loopback_available();

// A port on that loopback that was free a moment ago, for servers that cannot report
// the port they chose; 0 when none could be had.
int free_loopback_port(Loopback loopback);

}  // namespace testsupport
