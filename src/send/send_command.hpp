#pragma once

#include "cli/command_line.hpp"
#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

/// Posts a text or a previewed card to one configured space, after the dry-run, preview and
/// permission stops.
Outcome run_send(const SendArgs& args, Io& io);

}  // namespace qr
