#pragma once
// The parsed command line: one record per subcommand.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace qr {

struct SendArgs {
  std::string space;
  std::optional<std::string> thread;
  std::optional<std::string> card;
  bool dry_run = false;
  bool no_attribution = false;
  bool with_repo = false;
  bool permission_to_post_given = false;
  std::optional<std::string> message;
};
struct SpacesArgs {};
struct HealthArgs {};
struct SetupArgs {};
struct PreviewArgs {
  std::string card;
  std::uint16_t port = 9199;
  std::string tab_name = "RUvaz Card Preview";
};
struct InstallArgs {};
struct PublishArgs {
  std::optional<std::string> org;
  bool include_webhook_urls = false;
};
struct EditArgs {
  std::optional<std::string> space;
  std::optional<std::string> message;
};
struct DeleteArgs {
  std::optional<std::string> space;
  std::optional<std::string> message;
};

using Cmd = std::variant<SendArgs, SpacesArgs, HealthArgs, SetupArgs, PreviewArgs, InstallArgs,
                         PublishArgs, EditArgs, DeleteArgs>;

struct Cli {
  Cmd cmd;
};

/// The parser's own end of the process: help, version or a usage error, already rendered.
struct ParseExit {
  int code;
  std::string out;
  std::string err;
};

/// Parses the process arguments; a help or version request or a usage error ends in ParseExit.
std::variant<Cli, ParseExit> parse_command_line(int argc, const char* const* argv);

}  // namespace qr
