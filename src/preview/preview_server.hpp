#pragma once
// The preview server's socket: a TCP listener on the IPv4 loopback address, served one
// connection at a time on the calling thread.

#include <cstdint>

#include "core/error.hpp"
#include "core/files.hpp"
#include "preview/preview_responder.hpp"

namespace qr {

/// A socket listening on 127.0.0.1:`port`, or the operating system's error.
Result<UniqueFd> listen_on_loopback(std::uint16_t port);

/// Accepts connections on `listener` one after another: one read of at most 4096 bytes, the
/// answer, then the connection is closed. Never returns; failed accepts and writes are skipped.
[[noreturn]] void serve_forever(const UniqueFd& listener, const PreviewResponses& responses);

}  // namespace qr
