/*
 * Validates and decodes UTF-8 by hand and builds text helpers on it: lossy repair, Unicode
 * white-space trimming and splitting, percent-encoding, escaped quoting and plain replacement.
 * sequence_length is the shared step. It reports the length of a well-formed sequence, or how many
 * bytes to skip as one ill-formed unit, and decode turns a well-formed sequence into its code
 * point.
 */
#include "core/text.hpp"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace qr {

namespace {

// Length of the well-formed UTF-8 sequence starting at bytes[i], or 0 when it is ill-formed.
// The lossy decoder skips one maximal ill-formed subpart at a time, as Unicode recommends.
std::size_t sequence_length(std::string_view bytes, std::size_t i, std::size_t* bad_prefix) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b0 = byte(i);
  *bad_prefix = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // The lead-byte ranges and the narrowed second-byte bounds reject overlong forms (C0, C1, E0
  // 80..9F, F0 80..8F), surrogates (ED A0..BF) and values past U+10FFFF (F4 90 onward).
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // A truncated or broken sequence returns 0, with bad_prefix counting the lead byte plus the
    // valid continuation bytes so far; for E2 82 followed by 'A', bad_prefix is 2.
    if (i + k >= bytes.size()) return 0;
    const unsigned char b = byte(i + k);
    if (b < lo || b > hi) return 0;
    lo = 0x80;
    hi = 0xBF;
    *bad_prefix = k + 1;
  }
  return need + 1;
}

// Expects `seq` to be one sequence that sequence_length accepted; it only masks away the marker
// bits.
char32_t decode(std::string_view seq) {
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(seq[k])); };
  switch (seq.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = sequence_length(bytes, i, &bad);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = sequence_length(bytes, i, &bad);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // A single U+FFFD replaces the whole maximal ill-formed subpart, so E2 82 gives one
      // replacement, not two.
      i += bad;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim(std::string_view text) {
  std::size_t bad = 0;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t len = sequence_length(text, begin, &bad);
    if (len == 0 || !is_unicode_white_space(decode(text.substr(begin, len)))) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last character (at most four bytes).
    std::size_t start = end - 1;
    // Steps back over at most three continuation bytes. If the sequence found there does not end
    // exactly at `end`, the tail is ill-formed and trimming stops.
    while (start > begin && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    const std::size_t len = sequence_length(text, start, &bad);
    if (len != end - start || !is_unicode_white_space(decode(text.substr(start, len)))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t bad = 0;
  std::size_t start = std::string_view::npos;  // start of the current piece, if inside one
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = sequence_length(text, i, &bad);
    const bool space = len != 0 && is_unicode_white_space(decode(text.substr(i, len)));
    if (space && start != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = i;
    }
    // Ill-formed bytes count as part of a piece and are stepped over as one unit.
    i += len != 0 ? len : bad;
  }
  if (start != std::string_view::npos) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace qr

namespace qr {

namespace {

bool needs_unicode_escape(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

}  // namespace

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string quote_text(std::string_view bytes, bool escape_single_quote) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = sequence_length(bytes, i, &bad);
    if (len == 0) {
      // Each byte of an ill-formed unit is written as \xHH in upper-case hex, so a lone 0xFF byte
      // becomes "\xFF".
      for (std::size_t k = 0; k < bad; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        out += "\\x";
        out += static_cast<char>(std::toupper(kHex[b >> 4]));
        out += static_cast<char>(std::toupper(kHex[b & 0xF]));
      }
      i += bad;
      continue;
    }
    const std::string_view seq = bytes.substr(i, len);
    const char32_t c = decode(seq);
    i += len;
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\0': out += "\\0"; continue;
      case '\'':
        out += escape_single_quote ? "\\'" : "'";
        continue;
      default: break;
    }
    if (needs_unicode_escape(c)) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
      out += buffer;
    } else {
      out.append(seq);
    }
  }
  out += '"';
  return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  // An empty `from` skips the loop and returns a copy. Matches never overlap, so replacing "aa"
  // with "X" in "aaa" gives "Xa".
  for (std::size_t at; !from.empty() && (at = text.find(from, start)) != std::string_view::npos;
       start = at + from.size()) {
    out.append(text.substr(start, at - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace qr
