#pragma once
// Locations the program derives from the environment and the user database.

#include <optional>
#include <string>

namespace qr {

/// The variable's value when it is set, whatever its bytes.
std::optional<std::string> env_var(const char* name);

/// The variable's value when it is set and valid UTF-8; otherwise the empty text.
std::string env_text(const char* name);

/// HOME when set and not empty, else the user database's home directory when not empty.
std::optional<std::string> home_dir();

/// XDG_CONFIG_HOME when absolute, else <home>/.config, else the literal "~/.config".
std::string config_dir();

/// TMPDIR whenever it is set (even empty), else "/tmp".
std::string temp_dir();

/// `dir` joined with `name` by one slash; an empty `dir` yields `name` alone.
std::string join_path(const std::string& dir, const std::string& name);

}  // namespace qr
