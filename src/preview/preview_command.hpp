#pragma once

#include "cli/command_line.hpp"
#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

/// `preview`: checks and records the card, writes the page and the card copy, opens the webview
/// tab when a proxy template is set, then serves on 127.0.0.1 until the process is killed.
/// Returns only with an error.
Outcome run_preview(const PreviewArgs& args, Io& io);

}  // namespace qr
