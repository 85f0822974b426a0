#pragma once
// What a card file must be before it is previewed: strict JSON with a top-level `cardsV2` member.

#include <string_view>

#include "core/error.hpp"

namespace qr {

/// Success when `text` is one JSON object with a `cardsV2` member (of any type); otherwise the
/// parser's error under "card file is not valid JSON", or the missing-member error.
Status validate_card(std::string_view text);

}  // namespace qr
