#pragma once
// The one place that turns JSON trees into text and parser failures into messages.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace qr {

using Json = nlohmann::json;                // members in ascending byte order of their keys
using OrderedJson = nlohmann::ordered_json;  // members in insertion order

/// How many arrays and objects may enclose one another in a document we read. Deeper nesting is
/// no real record, and would exhaust the stack of the recursive writers.
inline constexpr int kMaxJsonDepth = 128;

/// No white space between tokens; non-ASCII written as UTF-8.
template <class J>
std::string json_compact(const J& value) {
  return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

/// Two-space indentation, "{}" for an empty object, no final line feed.
template <class J>
std::string json_pretty(const J& value) {
  return value.dump(2, ' ', false, J::error_handler_t::replace);
}

/// "<line> column <column>" position suffix for the byte offset `offset` of `text`, as
/// " at line L column C" (both 1-based; column 0 before the first character of a line).
std::string json_position(std::string_view text, std::size_t offset);

/// The parser's description of a syntax error, without the library's own prefix and position.
std::string json_error_description(const nlohmann::json::exception& error);

}  // namespace qr
