/*
 * Derives paths from environment variables, with fallbacks. config_dir prefers an absolute
 * XDG_CONFIG_HOME, then HOME, then the user database's entry, and finally a literal tilde path
 * that is never expanded.
 */
#include "core/env.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/text.hpp"

namespace qr {

std::optional<std::string> env_var(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string env_text(const char* name) {
  auto value = env_var(name);
  // Invalid UTF-8 is treated the same as an unset variable.
  if (!value || !is_valid_utf8(*value)) return {};
  return *value;
}

std::optional<std::string> home_dir() {
  if (auto home = env_var("HOME"); home && !home->empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr &&
                                                entry->pw_dir[0] != '\0') {
    return std::string(entry->pw_dir);
  }
  return std::nullopt;
}

std::string config_dir() {
  // A relative value such as "cfg" is ignored and falls through to the home directory.
  if (auto xdg = env_var("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    return *xdg;
  }
  if (auto home = home_dir()) return join_path(*home, ".config");
  return "~/.config";
}

std::string temp_dir() { return env_var("TMPDIR").value_or("/tmp"); }

std::string join_path(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // Avoids a doubled slash: "/home/x/" joined with "a" gives "/home/x/a".
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace qr
