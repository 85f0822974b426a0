#pragma once
// The preview page: the built-in template with the card inserted into its script.

#include <string>
#include <string_view>

namespace qr {

/// The text in the template that the card replaces.
inline constexpr std::string_view kCardMarker = "@CARD_JSON@";

/// The page for `card_text`, which must be valid JSON. The card follows "var J=" byte for byte,
/// except that every "<" becomes "\u003c" so no card can end the script element.
std::string preview_page(std::string_view card_text);

}  // namespace qr
