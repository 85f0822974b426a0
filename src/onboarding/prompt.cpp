/*
 * Writes one prompt and flushes it so that it shows before the read blocks, then returns the
 * answer as trimmed UTF-8 text.
 */
#include "onboarding/prompt.hpp"

#include "core/files.hpp"
#include "core/text.hpp"

namespace qr {

Result<std::string> ask(Io& io, std::string_view prompt) {
  io.out << prompt;
  if (auto flushed = io.out.flush(); !flushed) return flushed.error();
  auto line = io.in.read_line();
  if (!line) return line.error();
  if (!is_valid_utf8(*line)) return make_error(std::string(kNotUtf8));
  return std::string(trim(*line));
}

}  // namespace qr
