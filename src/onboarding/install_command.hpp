#pragma once

#include "cli/command_line.hpp"
#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

Outcome run_install(Io& io);

}  // namespace qr
