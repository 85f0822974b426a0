#pragma once
// A raw TCP client for servers the tool runs on 127.0.0.1, byte for byte.

#include <chrono>
#include <string>

namespace qrtest {

/// Connects to 127.0.0.1:`port`, retrying while nothing listens yet; -1 after `timeout`.
int connect_loopback(int port, std::chrono::milliseconds timeout = std::chrono::seconds(10));

/// Sends `request` and ends the sending side, then reads until the server closes; "<no connection>" when none was made.
std::string exchange(int port, const std::string& request);

}  // namespace qrtest
