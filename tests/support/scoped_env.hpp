#pragma once
// An environment variable set (or unset) for one scope, restored to its previous value after.

#include <optional>
#include <string>

namespace qrtest {

class ScopedEnv {
 public:
  /// Sets `name` to `value`, or unsets it when `value` is null.
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  /// Puts back the value the variable had, or unsets it if it had none.
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace qrtest
