/*
 * Builds errors as a message plus a flat list of causes and renders them for display. wrap_error
 * moves the inner message to the front of the causes, so repeated wrapping lists the causes from
 * the nearest to the deepest.
 */
#include "core/error.hpp"

#include <cstdio>
#include <cstring>

namespace qr {

Error make_error(std::string message) { return Error{std::move(message), {}}; }

Error wrap_error(std::string message, Error inner) {
  Error outer{std::move(message), {}};
  outer.causes.reserve(inner.causes.size() + 1);
  // The inner message becomes the first cause and is followed by the inner error's own causes, in
  // order.
  outer.causes.push_back(std::move(inner.message));
  for (auto& cause : inner.causes) outer.causes.push_back(std::move(cause));
  return outer;
}

Error os_error(int errnum) {
  return make_error(std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")");
}

namespace {

// Writes `text`, putting `indent` in front of every line after the first.
void append_indented(std::string& out, const std::string& text, const std::string& indent) {
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
}

}  // namespace

std::string format_error_report(const Error& error) {
  std::string out = "Error: " + error.message;
  if (!error.causes.empty()) {
    out += "\n\nCaused by:";
    // A single cause is indented but not numbered.
    if (error.causes.size() == 1) {
      out += "\n    ";
      append_indented(out, error.causes.front(), "    ");
    } else {
      for (std::size_t i = 0; i < error.causes.size(); ++i) {
        char number[32];
        // Right-aligns the index in five columns, as in "    0: ". Continuation lines are indented
        // by seven spaces to line up with the text after that prefix.
        std::snprintf(number, sizeof number, "%5zu: ", i);
        out += '\n';
        out += number;
        append_indented(out, error.causes[i], "       ");
      }
    }
  }
  out += '\n';
  return out;
}

}  // namespace qr
