#pragma once
// Errors are values: a message plus the chain of causes beneath it. Only the entry prints them.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qr {

struct Error {
  std::string message;
  std::vector<std::string> causes;
};

/// An error built from the program's own message alone.
Error make_error(std::string message);

/// Wraps `inner` under `message`; the inner message becomes the first cause.
Error wrap_error(std::string message, Error inner);

/// An operating-system error as "<description> (os error N)".
Error os_error(int errnum);

/// The error report: "Error: <message>" and, with causes, the "Caused by:" list.
std::string format_error_report(const Error& error);

/// A value or an error.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  Error& error() { return std::get<1>(v_); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

struct Unit {};
/// Success without a value, or an error.
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

/// How a command ends: success, an error for the entry to report, or a direct exit whose lines
/// the command has already printed.
class [[nodiscard]] Outcome {
 public:
  static Outcome success() { return Outcome(0); }
  static Outcome exit_with(int code) { return Outcome(code); }
  Outcome(Error error) : code_(1), error_(std::move(error)), has_error_(true) {}
  Outcome(Status status)
      : code_(status.ok() ? 0 : 1), has_error_(!status.ok()) {
    if (has_error_) error_ = std::move(status.error());
  }

  int exit_code() const { return code_; }
  bool has_error() const { return has_error_; }
  const Error& error() const { return error_; }

 private:
  explicit Outcome(int code) : code_(code) {}
  int code_ = 0;
  Error error_;
  bool has_error_ = false;
};

}  // namespace qr
