#include "onboarding/prompt.hpp"

#include <cerrno>
#include <istream>
#include <ostream>

#include "core/files.hpp"
#include "core/text.hpp"

namespace qr {

namespace {

// Streams do not carry the cause of a failure; errno still holds the last system call's.
Error stream_error(std::string_view what) {
  if (errno != 0) return os_error(errno);
  return make_error(std::string(what));
}

}  // namespace

Result<std::string> ask(Io& io, std::string_view prompt) {
  errno = 0;
  io.out << prompt;
  io.out.flush();
  if (!io.out) return stream_error("failed to write to standard output");

  std::string line;
  errno = 0;
  std::getline(io.in, line);
  if (io.in.bad()) return stream_error("failed to read standard input");
  if (!is_valid_utf8(line)) return make_error(std::string(kNotUtf8));
  return std::string(trim(line));
}

}  // namespace qr
