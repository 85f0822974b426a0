#include "core/json.hpp"

#include <algorithm>

namespace qr {

std::string json_position(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t last_newline = before.rfind('\n');
  const std::size_t column = last_newline == std::string_view::npos ? offset : offset - last_newline - 1;
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string json_error_description(const nlohmann::json::exception& error) {
  // The library writes "[json.exception.parse_error.101] parse error at line 1, column 2: <what>".
  std::string_view text = error.what();
  if (const auto bracket = text.find("] "); bracket != std::string_view::npos) text.remove_prefix(bracket + 2);
  if (text.rfind("parse error", 0) == 0) {
    if (const auto colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
  }
  // The library quotes the token it stopped at, which may be part of a webhook URL: drop it.
  std::string description(text);
  if (const auto token = description.find("; last read: '"); token != std::string::npos) {
    const auto expected = description.rfind("'; expected ");
    description.erase(token, expected != std::string::npos && expected >= token ? expected + 1 - token
                                                                                 : std::string::npos);
  }
  return description;
}

}  // namespace qr
