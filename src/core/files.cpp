/*
 * Wraps POSIX descriptor calls so each read or write failure comes back as an os_error value
 * rather than through errno. UniqueFd owns every descriptor opened here; the read helpers build on
 * read_some and the write helpers on write_all, and both retry calls that a signal interrupts.
 * replace_file_private writes a temporary sibling file and then renames it over the target.
 */
#include "core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/text.hpp"

namespace qr {

// The self-check matters: without it, self-assignment would close the descriptor it then takes
// back.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t> read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return os_error(errno);
  }
}

Result<std::string> read_to_end(int fd) {
  std::string data;
  // Reads in 16 KiB pieces until read returns 0; an error discards whatever was read before it.
  char buffer[16384];
  for (;;) {
    auto n = read_some(fd, buffer, sizeof buffer);
    if (!n) return n.error();
    if (*n == 0) return data;
    data.append(buffer, *n);
  }
}

Result<std::string> read_file(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return os_error(errno);
  return read_to_end(fd.get());
}

Result<std::string> read_text_file(const std::string& path) {
  auto data = read_file(path);
  if (data && !is_valid_utf8(*data)) return make_error(std::string(kNotUtf8));
  return data;
}

Status create_dirs(const std::string& path) {
  if (path.empty()) return ok_status();
  // Creates each '/'-ended prefix in turn, so "a/b/c" tries "a", then "a/b", then "a/b/c".
  // Starting the search at 1 skips a leading slash, and a prefix that ends in '/' (as with "a//b")
  // is skipped.
  for (std::size_t pos = 1;; ++pos) {
    pos = path.find('/', pos);
    const std::string prefix = path.substr(0, pos);
    if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0777) != 0) {
      const int err = errno;
      struct stat st {};
      // EEXIST is accepted only when the path is already a directory; a regular file there reports
      // the original mkdir error.
      if (err != EEXIST || ::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return os_error(err);
      }
    }
    if (pos == std::string::npos) break;
  }
  return ok_status();
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    // write may accept fewer bytes than asked, so the rest goes out on the next pass.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

namespace {

Status write_with_flags(int dir_fd, const std::string& path, std::string_view bytes, int extra_flags) {
  UniqueFd fd(::openat(dir_fd, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | extra_flags, 0666));
  if (!fd.valid()) return os_error(errno);
  auto written = write_all(fd.get(), bytes);
  if (!written) return written;
  // release hands the descriptor to close so UniqueFd does not close it again; a failed close is
  // reported because deferred write errors can appear there.
  if (::close(fd.release()) != 0) return os_error(errno);
  return ok_status();
}

}  // namespace

Status write_file(const std::string& path, std::string_view bytes) {
  return write_with_flags(AT_FDCWD, path, bytes, 0);
}

Status write_file_no_follow(const std::string& path, std::string_view bytes) {
  return write_with_flags(AT_FDCWD, path, bytes, O_NOFOLLOW);
}

Status write_file_at_no_follow(const UniqueFd& dir, const std::string& name, std::string_view bytes) {
  return write_with_flags(dir.get(), name, bytes, O_NOFOLLOW);
}

Status replace_file_private(const std::string& path, std::string_view bytes) {
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  // The temporary file sits in the target's own directory so the rename stays within one file
  // system; "dir/name" gives "dir/.name.XXXXXX".
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = dir + "." + base + ".XXXXXX";

  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));  // mkostemp creates the file 0600
  if (!fd.valid()) return os_error(errno);
  Status status = write_all(fd.get(), bytes);
  if (status && ::fchmod(fd.get(), 0600) != 0) status = os_error(errno);
  if (status && ::fsync(fd.get()) != 0) status = os_error(errno);
  if (status && ::close(fd.release()) != 0) status = os_error(errno);
  if (status && ::rename(temp.c_str(), target.c_str()) != 0) status = os_error(errno);
  // Any failed step removes the temporary file, and the original stays untouched.
  if (!status) ::unlink(temp.c_str());
  return status;
}

}  // namespace qr
