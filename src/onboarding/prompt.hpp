#pragma once
// One question on the terminal: a prompt without a line end, then one trimmed line of answer.

#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/io.hpp"

namespace qr {

/// Writes `prompt`, flushes standard output and reads one line, trimmed of Unicode white space.
/// The end of input is the empty answer; a failed flush or read, or a line that is not UTF-8,
/// is an error.
Result<std::string> ask(Io& io, std::string_view prompt);

}  // namespace qr
