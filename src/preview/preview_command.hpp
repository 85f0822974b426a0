#pragma once

#include "cli/command_line.hpp"
#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

Outcome run_preview(const PreviewArgs& args, Io& io);

}  // namespace qr
