#pragma once
// UTF-8 and white-space helpers shared by every command.

#include <string>
#include <string_view>
#include <vector>

namespace qr {

/// True when `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

/// `bytes` as UTF-8, every ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

/// True for the characters with the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

/// `text` without its leading and trailing Unicode White_Space; the interior is untouched.
std::string_view trim(std::string_view text);

/// The pieces of `text` between runs of Unicode White_Space; none for a blank text.
std::vector<std::string_view> split_white_space(std::string_view text);

/// True when `text` is empty after trimming.
inline bool is_blank(std::string_view text) { return trim(text).empty(); }

}  // namespace qr

namespace qr {

/// `text` with every occurrence of `from` replaced by `to`, scanning left to right; what `to`
/// brings in is not searched again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

/// `text` for a URL query value or path segment: A-Z a-z 0-9 - . _ ~ kept, every other byte as
/// upper-case %XX.
std::string percent_encode(std::string_view text);

/// `bytes` between double quotes, escaped so that any value reads unambiguously on one line:
/// a backslash before `"` and `\` (and `'` when asked), \n \t \r \0, \u{..} (lower-case hex) for
/// other control and invisible characters, and \xNN for bytes that are not UTF-8.
std::string quote_text(std::string_view bytes, bool escape_single_quote);

}  // namespace qr
