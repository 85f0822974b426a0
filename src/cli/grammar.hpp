#pragma once
// The command grammar as data: the parser is configured from it and the help is rendered from it.

#include <span>
#include <string>
#include <string_view>

namespace qr {

enum class ArgKind { Text, Path, Port, Flag };

struct ArgSpec {
  std::string_view id;
  std::string_view name;  // "--space"; a positional argument is named by its value name
  ArgKind kind;
  bool required;
  std::string_view default_value;  // empty: no default
  std::string_view help;           // empty: listed without a help text

  bool positional() const { return !name.starts_with("--"); }
  /// "SPACE" for --space, "TAB_NAME" for --tab-name, the name itself for a positional.
  std::string value_name() const;
  /// "--space <SPACE>", "--dry-run", "[MESSAGE]".
  std::string synopsis() const;
};

struct CommandSpec {
  std::string_view name;
  std::string_view about;
  std::span<const ArgSpec> args;
};

/// The nine subcommands in registration order.
std::span<const CommandSpec> command_specs();

/// The subcommand named exactly `name`, or nullptr.
const CommandSpec* find_command(std::string_view name);

inline constexpr std::string_view kProgramAbout = "Post to Google Chat from any Quarn container";
inline constexpr std::string_view kHelpCommandAbout =
    "Print this message or the help of the given subcommand(s)";

/// The help of `command`, or of the program itself when it is nullptr.
std::string render_help(const CommandSpec* command, std::string_view program);

/// "Usage: <program> ..." for `command`, or for the program itself when it is nullptr.
std::string render_usage(const CommandSpec* command, std::string_view program);

/// The help and usage of the `help` subcommand itself.
std::string render_help_command_help(std::string_view program);
std::string render_help_command_usage(std::string_view program);

}  // namespace qr
