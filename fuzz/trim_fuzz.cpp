// Every trim in the program goes through one function: it must cut only Unicode white space, only
// at the ends, and leave none there when the text is UTF-8.

#include <cstdint>
#include <string_view>

#include "core/text.hpp"
#include "fuzz_check.hpp"

namespace {

// Code point of the well-formed sequence at the front of `text`, and its length.
char32_t first_code_point(std::string_view text, std::size_t* length) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  const char32_t b0 = byte(0);
  if (b0 < 0x80) return *length = 1, b0;
  if (b0 < 0xE0) return *length = 2, ((b0 & 0x1F) << 6) | (byte(1) & 0x3F);
  if (b0 < 0xF0) return *length = 3, ((b0 & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
  return *length = 4, ((b0 & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

char32_t last_code_point(std::string_view text) {
  std::size_t start = text.size() - 1;
  while ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t length = 0;
  return first_code_point(text.substr(start), &length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view trimmed = qr::trim(text);

  FUZZ_CHECK(trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.data() + text.size());
  const std::string_view head = text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()));
  const std::string_view tail = text.substr(head.size() + trimmed.size());
  FUZZ_CHECK(qr::is_valid_utf8(head) && qr::trim(head).empty());
  FUZZ_CHECK(qr::is_valid_utf8(tail) && qr::trim(tail).empty());

  const std::string_view again = qr::trim(trimmed);
  FUZZ_CHECK(again.data() == trimmed.data() && again.size() == trimmed.size());

  if (qr::is_valid_utf8(text) && !trimmed.empty()) {
    std::size_t length = 0;
    FUZZ_CHECK(!qr::is_unicode_white_space(first_code_point(trimmed, &length)));
    FUZZ_CHECK(!qr::is_unicode_white_space(last_code_point(trimmed)));
  }
  return 0;
}
