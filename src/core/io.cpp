/*
 * Provides buffered writes and line-oriented reads over plain descriptors, built on write_all,
 * read_some and read_to_end. Output keeps its first write error, and Input keeps any bytes read
 * past a line for the next call.
 */
#include "core/io.hpp"

#include "core/files.hpp"

namespace qr {

namespace {

constexpr std::size_t kChunk = 65536;

}  // namespace

Output::~Output() { (void)flush(); }

Output& Output::operator<<(std::string_view text) {
  if (buffering_ == Buffering::None) {
    write_now(text);
    return *this;
  }
  pending_ += text;
  // A line-buffered write flushes everything pending, including text after the line feed; every
  // buffered mode flushes at 64 KiB.
  const bool line_ended = buffering_ == Buffering::Line && text.find('\n') != std::string_view::npos;
  if (line_ended || pending_.size() >= kChunk) (void)flush();
  return *this;
}

void Output::write_now(std::string_view bytes) {
  if (failure_ || bytes.empty()) return;
  if (auto written = write_all(fd_, bytes); !written) failure_ = std::move(written.error());
}

Status Output::flush() {
  write_now(pending_);
  // Pending text is dropped even after a failure, so a broken descriptor does not keep growing the
  // buffer.
  pending_.clear();
  if (failure_) return *failure_;
  return ok_status();
}

Result<std::string> Input::read_all() {
  std::string text = std::move(pending_);
  pending_.clear();
  if (at_end_) return text;
  auto rest = read_to_end(fd_);
  if (!rest) return rest.error();
  at_end_ = true;
  if (text.empty()) return std::move(*rest);
  return text + *rest;
}

Result<std::string> Input::read_line() {
  std::size_t end;
  while ((end = pending_.find('\n')) == std::string::npos && !at_end_) {
    char buffer[kChunk];
    auto n = read_some(fd_, buffer, sizeof buffer);
    if (!n) return n.error();
    if (*n == 0) at_end_ = true;
    pending_.append(buffer, *n);
  }
  std::string line = pending_.substr(0, end);
  // At the end of input with no line feed, end is npos, so the remainder is returned and cleared.
  pending_.erase(0, end == std::string::npos ? end : end + 1);
  return line;
}

}  // namespace qr
