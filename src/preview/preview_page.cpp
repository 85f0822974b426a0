#include "preview/preview_page.hpp"

#include "core/assets.hpp"

namespace qr {

std::string preview_page(std::string_view card_text) {
  const std::string_view page = assets::preview_html;
  const std::size_t marker = page.find(kCardMarker);
  std::string out;
  out.reserve(page.size() + card_text.size() + 64);
  out.append(page.substr(0, marker));
  // In valid JSON a "<" can only stand inside a string, where "\u003c" reads as the same character.
  for (const char c : card_text) {
    if (c == '<') {
      out.append("\\u003c");
    } else {
      out.push_back(c);
    }
  }
  out.append(page.substr(marker + kCardMarker.size()));
  return out;
}

}  // namespace qr
