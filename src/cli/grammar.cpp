/*
 * Holds the grammar of every subcommand as constexpr tables of ArgSpec and CommandSpec, and
 * renders the usage and help text from them. The parser reads the same tables, so each argument's
 * id, name, kind, required flag and default exist in one place. Help is laid out as headed
 * sections of two-column rows, with the right column aligned within each section.
 */
#include "cli/grammar.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qr {

namespace {

// Each row gives the id, name, kind, required flag, default text and help. build_command looks
// arguments up by id, while the user types the name.
constexpr ArgSpec kSendArgs[] = {
    {"space", "--space", ArgKind::Text, true, "", "Space name (as configured in webhooks.json)"},
    {"thread", "--thread", ArgKind::Text, false, "", "Thread key for threaded replies"},
    {"card", "--card", ArgKind::Path, false, "", "Path to a Cards v2 JSON file (instead of plain text)"},
    {"dry_run", "--dry-run", ArgKind::Flag, false, "",
     "Print the message to stderr instead of posting. No network call"},
    {"no_attribution", "--no-attribution", ArgKind::Flag, false, "", "Disable attribution prefix"},
    {"with_repo", "--with-repo", ArgKind::Flag, false, "", "Append \"via <repo>\" to attribution"},
    {"permission_to_post_given", "--permission-to-post-given", ArgKind::Flag, false, "",
     "REQUIRED to actually post. The AI must first run `send` WITHOUT this flag to get a preview, "
     "show it to the user, get explicit approval, then re-run WITH this flag. Without it, send "
     "prints the preview and exits with code 2. This is a programmatic gate \u2014 the CLI refuses "
     "to post unless the caller declares a human reviewed the message"},
    {"message", "MESSAGE", ArgKind::Text, false, "", "Message text (omit if using --card or piping stdin)"},
};

// The port default is text that build_command parses when --port is absent, so it must stay a
// valid port number.
constexpr ArgSpec kPreviewArgs[] = {
    {"card", "--card", ArgKind::Path, true, "", "Path to a Cards v2 JSON file"},
    {"port", "--port", ArgKind::Port, false, "9199", "Port for the preview server"},
    {"tab_name", "--tab-name", ArgKind::Text, false, "RUvaz Card Preview", "Tab name in Ferrule"},
};

constexpr ArgSpec kPublishArgs[] = {
    {"org", "--org", ArgKind::Text, false, "",
     "Org name (defaults to the org from your local config / setup)"},
    {"include_webhook_urls", "--include-webhook-urls", ArgKind::Flag, false, "",
     "Also store the shared webhook URLs in the (private) org page. WARNING: this commits the URLs "
     "to the page's git repo. Only do this for a private, org-scoped page you trust"},
};

// edit and delete share this table, so they accept the same arguments.
constexpr ArgSpec kGuidanceArgs[] = {
    {"space", "--space", ArgKind::Text, false, "", ""},
    {"message", "MESSAGE", ArgKind::Text, false, "", "The message id / name (spaces/.../messages/...)"},
};

// This order is the order of the main help's Commands section. find_command returns the first
// entry whose name matches.
constexpr CommandSpec kCommands[] = {
    {"send", "Send a message to a Google Chat space", kSendArgs},
    {"spaces", "List configured spaces", {}},
    {"health", "Check webhook connectivity for all spaces", {}},
    {"setup", "Interactive setup: configure webhook URLs and org identity", {}},
    {"preview",
     "Preview a Cards v2 card in a Ferrule webview before posting. Saves a hash so `send --card` "
     "can verify the card was previewed",
     kPreviewArgs},
    {"install", "Deploy skill + bash completions", {}},
    {"publish",
     "Publish this container's ruvaz config to the org's private wiki page (slug "
     "`quarn-ruvaz-<org>`) so teammates auto-import it on `install`. Webhook URLs are STRIPPED by "
     "default (they're secrets \u2014 the wiki repo is git). Pass --include-webhook-urls to store "
     "the shared URLs too",
     kPublishArgs},
    {"edit",
     "Edit a message you already posted. Webhooks are POST-ONLY, so this isn't possible here \u2014 "
     "prints how to do it with `quarn-google` (the Chat API)",
     kGuidanceArgs},
    {"delete",
     "Delete a message you already posted. Webhooks are POST-ONLY, so this isn't possible here "
     "\u2014 prints how to do it with `quarn-google`",
     kGuidanceArgs},
};

struct HelpRow {
  std::string left;
  std::string right;
};

// Rows as "  <left><padding>  <right>", the right column aligned across the section.
void append_rows(std::string& out, std::string_view heading, const std::vector<HelpRow>& rows) {
  // width is the longest left text in this section, and right texts start two spaces past it. For
  // example, lefts "send" and "preview" give width 7, so "send" is followed by 5 spaces. A row
  // without right text gets no padding.
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.left.size());
  out += "\n";
  out += heading;
  out += ":\n";
  for (const auto& row : rows) {
    std::string line = "  " + row.left;
    if (!row.right.empty()) line += std::string(width - row.left.size() + 2, ' ') + row.right;
    out += line + "\n";
  }
}

// Appends "[default: X]" after the help, with a separating space only when help text exists. For
// example, port gives "Port for the preview server [default: 9199]".
std::string help_text(const ArgSpec& arg) {
  std::string text(arg.help);
  if (!arg.default_value.empty()) {
    if (!text.empty()) text += ' ';
    text += "[default: " + std::string(arg.default_value) + "]";
  }
  return text;
}

}  // namespace

// Options drop their two leading dashes, upper-case the rest and replace dashes with underscores,
// so "--tab-name" becomes "TAB_NAME". Positionals keep their name.
std::string ArgSpec::value_name() const {
  if (positional()) return std::string(name);
  std::string value(name.substr(2));
  for (char& c : value) c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return value;
}

// Positionals read <NAME> when required and [NAME] otherwise. Options add " <VALUE>" unless they
// are flags, e.g. "--port <PORT>" but "--dry-run".
std::string ArgSpec::synopsis() const {
  std::string text;
  if (positional()) {
    text += required ? '<' : '[';
    text += value_name();
    text += required ? '>' : ']';
    return text;
  }
  text = name;
  if (kind != ArgKind::Flag) {
    text += " <";
    text += value_name();
    text += '>';
  }
  return text;
}

std::span<const CommandSpec> command_specs() { return kCommands; }

const CommandSpec* find_command(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// After [OPTIONS], which appears only when some option is optional, the usage lists each required
// option and then every positional. For example, preview gives "Usage: prog preview [OPTIONS]
// --card <CARD>".
std::string render_usage(const CommandSpec* command, std::string_view program) {
  std::string usage = "Usage: ";
  usage += program;
  if (command == nullptr) return usage + " <COMMAND>";
  usage += ' ';
  usage += command->name;
  const bool has_optional_options = std::any_of(command->args.begin(), command->args.end(), [](const ArgSpec& a) {
    return !a.positional() && !a.required;
  });
  if (has_optional_options) usage += " [OPTIONS]";
  for (const bool positional : {false, true}) {
    for (const auto& arg : command->args) {
      if (arg.positional() != positional || (!positional && !arg.required)) continue;
      usage += ' ';
      usage += arg.synopsis();
    }
  }
  return usage;
}

std::string render_help(const CommandSpec* command, std::string_view program) {
  // Without a command, the main help lists every table command plus the built-in help command,
  // then the global options.
  if (command == nullptr) {
    std::string out = std::string(kProgramAbout) + "\n\n" + render_usage(nullptr, program) + "\n";
    std::vector<HelpRow> rows;
    for (const auto& c : kCommands) rows.push_back({std::string(c.name), std::string(c.about)});
    rows.push_back({"help", std::string(kHelpCommandAbout)});
    append_rows(out, "Commands", rows);
    append_rows(out, "Options", {{"-h, --help", "Print help"}, {"-V, --version", "Print version"}});
    return out;
  }
  std::string out = std::string(command->about) + "\n\n" + render_usage(command, program) + "\n";
  std::vector<HelpRow> positionals;
  std::vector<HelpRow> options;
  for (const auto& arg : command->args) {
    if (arg.positional()) {
      positionals.push_back({arg.synopsis(), help_text(arg)});
    } else {
      // The four-space indent lines long-only options up with "--help" in the "-h, --help" row.
      options.push_back({"    " + arg.synopsis(), help_text(arg)});
    }
  }
  options.push_back({"-h, --help", "Print help"});
  // The Arguments section appears only for commands that have positionals, while Options always
  // holds at least the help row.
  if (!positionals.empty()) append_rows(out, "Arguments", positionals);
  append_rows(out, "Options", options);
  return out;
}

std::string render_help_command_usage(std::string_view program) {
  return "Usage: " + std::string(program) + " help [COMMAND]";
}

std::string render_help_command_help(std::string_view program) {
  std::string out = std::string(kHelpCommandAbout) + "\n\n" + render_help_command_usage(program) + "\n";
  append_rows(out, "Arguments", {{"[COMMAND]", "Print help for the subcommand"}});
  return out;
}

}  // namespace qr
