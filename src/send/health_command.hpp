#pragma once

#include <string>

#include "cli/command_line.hpp"
#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

/// Probes every configured space with a bare GET and reports each; exits 1 when one fails.
Outcome run_health(Io& io);

/// The webhook URL cut before its first `?`, so a probe never carries the key or token.
std::string probe_url(const std::string& webhook_url);

}  // namespace qr
