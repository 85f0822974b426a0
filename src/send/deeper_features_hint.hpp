#pragma once

#include <string_view>

#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

/// Explains on standard error why a webhook cannot <verb> a message and how quarn-google can.
void deeper_features_hint(std::string_view verb, Io& io);

/// `edit` and `delete`: the guidance, then a stop with exit code 2.
Outcome run_guidance(std::string_view verb, Io& io);

}  // namespace qr
