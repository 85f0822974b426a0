#pragma once
// The standard streams a command reads and writes, over plain file descriptors. C++ streams are
// not used: setting up their eight objects at every start would cost a short run a quarter of a
// megabyte of memory.

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/error.hpp"

namespace qr {

/// An integer written as its decimal digits; characters are written as themselves.
template <class T>
concept Number = std::integral<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                 !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char> &&
                 !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                 !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>;

/// Text written to a file descriptor: kept until `flush` (Full), until the end of a line (Line,
/// standard output on a terminal) or written at once (None, standard error). After the first failed
/// write nothing more is written, and `flush` reports it.
class Output {
 public:
  enum class Buffering { Full, Line, None };
  Output(int fd, Buffering buffering) : fd_(fd), buffering_(buffering) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output();

  Output& operator<<(std::string_view text);
  Output& operator<<(char c) { return *this << std::string_view(&c, 1); }
  template <Number T>
  Output& operator<<(T number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
  }

  /// Writes what is buffered; the error is the first failed write's.
  Status flush();

 private:
  void write_now(std::string_view bytes);

  int fd_;
  Buffering buffering_;
  std::string pending_;
  std::optional<Error> failure_;  // the first failed write's
};

/// Text read from a file descriptor.
class Input {
 public:
  explicit Input(int fd) : fd_(fd) {}

  /// Everything up to the end of input.
  Result<std::string> read_all();
  /// The next line without its line feed; the empty string at the end of input.
  Result<std::string> read_line();

 private:
  int fd_;
  std::string pending_;  // read but not yet taken
  bool at_end_ = false;
};

/// What a command reads and writes: standard input, output and error, or stand-ins in tests.
struct Io {
  Input& in;
  Output& out;
  Output& err;
};

}  // namespace qr
