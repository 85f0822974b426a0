#pragma once

#include <string>
#include <string_view>

namespace qr {

/// The card's fingerprint: SipHash-1-3 (all-zero key) of the trimmed text followed by 0xFF,
/// as 16 lowercase hexadecimal digits.
std::string card_hash(std::string_view text);

}  // namespace qr
