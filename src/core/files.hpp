#pragma once
// Whole-file reads and writes with operating-system errors as values.

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace qr {

/// Owns a file descriptor and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

/// The text of an undecodable file, in the words of the reader.
inline constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

/// One read of at most `size` bytes from `fd` (0 at the end), retried when a signal interrupts it.
Result<std::size_t> read_some(int fd, char* buffer, std::size_t size);

/// Everything left to read from `fd`.
Result<std::string> read_to_end(int fd);

/// The whole file as bytes.
Result<std::string> read_file(const std::string& path);

/// The whole file as UTF-8 text; content that is not UTF-8 is an error.
Result<std::string> read_text_file(const std::string& path);

/// Creates `path` with its missing parents (mode 0777 before the umask); an existing directory is fine.
Status create_dirs(const std::string& path);

/// Writes all of `bytes` to `fd`.
Status write_all(int fd, std::string_view bytes);

/// Creates or truncates `path` and writes `bytes` (mode 0666 before the umask).
Status write_file(const std::string& path, std::string_view bytes);

/// Like write_file, but a symbolic link at `path` itself is refused instead of followed.
Status write_file_no_follow(const std::string& path, std::string_view bytes);

/// Like write_file_no_follow, for `name` inside the open directory `dir`.
Status write_file_at_no_follow(const UniqueFd& dir, const std::string& name, std::string_view bytes);

/// Replaces `path` with `bytes` by writing a private (0600) temporary file beside it and renaming
/// it into place, so a failure never leaves a truncated file. A symbolic link is replaced at its target.
Status replace_file_private(const std::string& path, std::string_view bytes);

}  // namespace qr
