#pragma once

#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

/// Lists the configured spaces and the org, never a URL.
Outcome run_spaces(Io& io);

/// The two lines shown wherever no space is configured.
void print_no_spaces(Io& io);

}  // namespace qr
