#pragma once

#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

/// Deploys the skill file and the bash completion, then imports the org's spaces from its wiki page.
Outcome run_install(Io& io);

}  // namespace qr
