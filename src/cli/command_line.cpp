/*
 * Turns the process arguments into one subcommand record, or into a ParseExit that carries
 * rendered help, version text or a usage error. parse_command_line handles the program name and
 * the top-level flags, sends `help` to parse_help_command and every other subcommand to
 * parse_subcommand. That path runs normalize over the raw arguments first. It then registers each
 * ArgSpec of the grammar with a CLI11 app whose value slots live in a ParsedArgs, checks presence
 * and each value by its kind, and finally lets build_command map the grammar ids onto the record's
 * fields. Usage errors exit with code 2, and help and version exit with 0.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cli/cli11.hpp"
#include "cli/grammar.hpp"
#include "core/constants.hpp"
#include "core/text.hpp"

namespace qr {

namespace {

// Exit code 2 with an empty stdout; the problem, the usage line and the help hint all go to
// stderr.
ParseExit usage_error(std::string_view problem, std::string usage) {
  return ParseExit{2, "",
                   "error: " + std::string(problem) + "\n\n" + usage +
                       "\n\nFor more information, try '--help'.\n"};
}

// What one subcommand's arguments parsed into, by the ids of the grammar.
class ParsedArgs {
 public:
  // values_ holds one string per spec in grammar order, so CLI11 can write each option straight
  // into its slot. present_ stays empty until set_present runs after parsing.
  explicit ParsedArgs(std::span<const ArgSpec> specs) : specs_(specs), values_(specs.size()) {}

  std::string& slot(std::size_t i) { return values_[i]; }
  // Sizes present_ on first use, so a spec that is never marked reads as absent.
  void set_present(std::size_t i, bool present) { present_.resize(specs_.size()), present_[i] = present; }

  bool flag(std::string_view id) const { return present(id); }
  std::optional<std::string> optional(std::string_view id) const {
    if (!present(id)) return std::nullopt;
    return values_[index(id)];
  }
  // An absent argument falls back to the grammar's default text, e.g. "9199" for port.
  std::string value(std::string_view id) const { return optional(id).value_or(std::string(specs_[index(id)].default_value)); }

 private:
  // An id that is not in the grammar maps to index 0, the command's first spec, so callers must
  // pass only ids the command declares.
  std::size_t index(std::string_view id) const {
    for (std::size_t i = 0; i < specs_.size(); ++i) {
      if (specs_[i].id == id) return i;
    }
    return 0;
  }
  // Before set_present has run, present_ is empty and every argument reads as absent.
  bool present(std::string_view id) const {
    const std::size_t i = index(id);
    return i < present_.size() && present_[i];
  }

  std::span<const ArgSpec> specs_;
  std::vector<std::string> values_;
  std::vector<bool> present_;
};

// A port is a plain decimal number: no sign, no base prefix, no white space.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  // Only ASCII digits pass, so "+80", " 80" and "0x50" are rejected before conversion. "65536"
  // passes this check but fails the range test below.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  unsigned long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Any name other than those tested here falls through to DeleteArgs. The port is dereferenced
// without a check because parse_subcommand has already rejected a bad --port, and the default
// "9199" parses.
Cmd build_command(const CommandSpec& command, const ParsedArgs& args) {
  const std::string_view name = command.name;
  if (name == "send") {
    return SendArgs{args.value("space"),       args.optional("thread"),  args.optional("card"),
                    args.flag("dry_run"),      args.flag("no_attribution"), args.flag("with_repo"),
                    args.flag("permission_to_post_given"), args.optional("message")};
  }
  if (name == "spaces") return SpacesArgs{};
  if (name == "health") return HealthArgs{};
  if (name == "setup") return SetupArgs{};
  if (name == "preview") {
    return PreviewArgs{args.value("card"), *parse_port(args.value("port")), args.value("tab_name")};
  }
  if (name == "install") return InstallArgs{};
  if (name == "publish") return PublishArgs{args.optional("org"), args.flag("include_webhook_urls")};
  if (name == "edit") return EditArgs{args.optional("space"), args.optional("message")};
  return DeleteArgs{args.optional("space"), args.optional("message")};
}

std::string value_required(const ArgSpec& option) {
  return "a value is required for '" + option.synopsis() + "' but none was supplied";
}

// Only non-positional specs match, so a token is never taken for a positional's name.
const ArgSpec* find_option(const CommandSpec& command, std::string_view name) {
  for (const auto& arg : command.args) {
    if (!arg.positional() && arg.name == name) return &arg;
  }
  return nullptr;
}

// Settled here before the library sees the arguments, which would otherwise read "--opt=" as
// "--opt" followed by the next argument, let a flag take a value, take the next option as an
// option's value (so "--thread --dry-run" would hide a gate) and read "-1.5" as a positional.
std::variant<std::vector<std::string>, std::string> normalize(const CommandSpec& command,
                                                             std::vector<std::string> args) {
  std::vector<std::string> out;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string& arg = args[i];
    // Once "--" is seen, it and every later argument pass through untouched.
    if (options_ended || arg == "--") {
      options_ended = true;
      out.push_back(std::move(arg));
      continue;
    }
    // Plain words, a lone "-" and the help flags are left for the parser.
    if (!arg.starts_with("-") || arg == "-" || arg == "-h" || arg == "--help") {
      out.push_back(std::move(arg));
      continue;
    }
    // Only long options may carry "=value". A short token such as "-1.5" keeps its whole text as
    // the name, finds no option and is reported as an unexpected argument.
    const auto equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const ArgSpec* option = find_option(command, name);
    // "--help=x" or "--dry-run=x" is refused, since neither takes a value.
    if (equals != std::string::npos && (name == "--help" || (option != nullptr && option->kind == ArgKind::Flag))) {
      return "unexpected value '" + utf8_lossy(arg.substr(equals + 1)) + "' for '" + name +
             "' found; no more were expected";
    }
    if (option == nullptr) return "unexpected argument '" + utf8_lossy(arg) + "' found";
    if (equals != std::string::npos) {
      // "--thread=" becomes "--thread" followed by an empty string, so the empty value is kept and
      // the next argument is not taken in its place.
      if (equals + 1 == arg.size()) {
        out.push_back(name);
        out.emplace_back();
      } else {
        out.push_back(std::move(arg));
      }
      continue;
    }
    out.push_back(std::move(arg));
    // A missing last value is left to the parser, which reports it in the order of the other errors.
    if (option->kind == ArgKind::Flag || i + 1 == args.size()) continue;
    // The next argument is consumed as this option's value. One that starts with "-" (other than
    // "-") is refused, so "--thread --dry-run" fails instead of swallowing the flag.
    std::string& value = args[++i];
    if (value.starts_with("-") && value != "-") return value_required(*option);
    out.push_back(std::move(value));
  }
  return out;
}

std::variant<Cli, ParseExit> parse_subcommand(const CommandSpec& command, std::string_view program,
                                              std::vector<std::string> raw) {
  const std::string usage = render_usage(&command, program);
  auto normalized = normalize(command, std::move(raw));
  if (auto* problem = std::get_if<std::string>(&normalized)) return usage_error(*problem, usage);
  auto args = std::get<std::vector<std::string>>(std::move(normalized));

  CLI::App app;
  app.set_help_flag("-h,--help");
  ParsedArgs parsed(command.args);
  std::vector<CLI::Option*> options;
  // Options are added in grammar order, so options[i], command.args[i] and slot i refer to the
  // same argument. Throw turns a repeated option into an ArgumentMismatch.
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    const ArgSpec& arg_spec = command.args[i];
    CLI::Option* option = arg_spec.kind == ArgKind::Flag
                              ? app.add_flag(std::string(arg_spec.name))
                              : app.add_option(std::string(arg_spec.name), parsed.slot(i));
    option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    options.push_back(option);
  }

  // CLI11's vector overload reads its arguments from the back, so they are reversed first.
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    return ParseExit{0, render_help(&command, program), ""};
  } catch (const CLI::ExtrasError&) {
    // The library keeps the "--" separator in front of the extras it reports.
    auto rest = app.remaining();
    if (rest.size() > 1 && rest.front() == "--") rest.erase(rest.begin());
    // When nothing is left to report, the message names an empty argument.
    const std::string unexpected = rest.empty() ? std::string() : utf8_lossy(rest.front());
    return usage_error("unexpected argument '" + unexpected + "' found", usage);
  } catch (const CLI::ArgumentMismatch& e) {
    // A repeated option is reported first, found by its count. After that, a library message that
    // begins with an option's name and a colon becomes the same value-required message that
    // normalize gives.
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (options[i]->count() > 1) {
        return usage_error("the argument '" + command.args[i].synopsis() + "' cannot be used multiple times", usage);
      }
    }
    for (const auto& arg_spec : command.args) {
      if (std::string_view(e.what()).starts_with(std::string(arg_spec.name) + ":")) {
        return usage_error(value_required(arg_spec), usage);
      }
    }
    return usage_error(e.what(), usage);
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what(), usage);
  }

  // After a successful parse, presence is recorded, and the first failing check in grammar order
  // ends the parse: a missing required argument, an empty path, a bad port, or invalid UTF-8 in
  // text.
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    const ArgSpec& arg_spec = command.args[i];
    const bool present = options[i]->count() > 0;
    parsed.set_present(i, present);
    if (arg_spec.required && !present) {
      return usage_error("the following required arguments were not provided: " + arg_spec.synopsis(), usage);
    }
    if (!present) continue;
    const std::string& value = parsed.slot(i);
    // An empty path, e.g. from "--card=", counts as no value.
    if (arg_spec.kind == ArgKind::Path && value.empty()) {
      return usage_error(value_required(arg_spec), usage);
    }
    if (arg_spec.kind == ArgKind::Port && !parse_port(value)) {
      return usage_error("invalid value '" + utf8_lossy(value) + "' for '" + arg_spec.synopsis() +
                             "': not a port number from 0 to 65535",
                         usage);
    }
    if (arg_spec.kind == ArgKind::Text && !is_valid_utf8(value)) {
      return usage_error("invalid UTF-8 was detected in one or more arguments", usage);
    }
  }
  return Cli{build_command(command, parsed)};
}

// "help" alone prints the main help. "help -h", "help --help" and "help help" print this command's
// own help, but only when nothing follows them.
std::variant<Cli, ParseExit> parse_help_command(std::string_view program, const std::vector<std::string>& args) {
  const std::string usage = render_help_command_usage(program);
  if (args.empty()) return ParseExit{0, render_help(nullptr, program), ""};
  if (args.front() == "-h" || args.front() == "--help" || args.front() == "help") {
    if (args.size() == 1) return ParseExit{0, render_help_command_help(program), ""};
  }
  // A second argument is always an error, even after a valid command name.
  if (args.size() > 1) return usage_error("unexpected argument '" + utf8_lossy(args[1]) + "' found", usage);
  if (const CommandSpec* command = find_command(args.front())) {
    return ParseExit{0, render_help(command, program), ""};
  }
  return usage_error("unrecognized subcommand '" + utf8_lossy(args.front()) + "'", usage);
}

}  // namespace

std::variant<Cli, ParseExit> parse_command_line(int argc, const char* const* argv) {
  std::string program(kProgramName);
  // The shown program name is argv[0] without its directory, made into valid UTF-8. An empty or
  // missing argv[0] keeps kProgramName.
  if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
    program = argv[0];
    if (const auto slash = program.rfind('/'); slash != std::string::npos) program.erase(0, slash + 1);
    program = utf8_lossy(program);
  }
  // With no subcommand, the main help goes to stderr with exit code 2.
  if (argc <= 1) return ParseExit{2, "", render_help(nullptr, program)};

  const std::string first = argv[1];
  std::vector<std::string> rest(argv + 2, argv + argc);
  // Help and version are recognised only as the first argument; after a subcommand, "-V" is an
  // unknown option.
  if (first == "-h" || first == "--help") return ParseExit{0, render_help(nullptr, program), ""};
  if (first == "-V" || first == "--version") {
    return ParseExit{0, std::string(kProgramName) + " " + std::string(kVersion) + "\n", ""};
  }
  if (first == "help") return parse_help_command(program, rest);
  const std::string usage = render_usage(nullptr, program);
  // Any other leading dash is an unknown option, and it is rejected before the subcommand lookup.
  if (first.starts_with("-")) return usage_error("unexpected argument '" + utf8_lossy(first) + "' found", usage);
  const CommandSpec* command = find_command(first);
  if (command == nullptr) return usage_error("unrecognized subcommand '" + utf8_lossy(first) + "'", usage);
  return parse_subcommand(*command, program, std::move(rest));
}

}  // namespace qr
