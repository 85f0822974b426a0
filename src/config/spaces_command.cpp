/*
 * Implements the spaces command. It loads the webhook configuration and prints a count, the org,
 * and one line per space with its description, never its URL. A load error is returned to the
 * caller without being printed. An empty configuration, which includes a missing file, prints the
 * warning and the hint and still succeeds.
 */
#include "config/spaces_command.hpp"

#include "config/webhook_config.hpp"

namespace qr {

void print_no_spaces(Io& io) {
  io.out << "WARN: no spaces configured\n"
            "HINT: run `quarn-ruvaz setup` to add a webhook\n";
}

Outcome run_spaces(Io& io) {
  auto config = load_webhooks();
  if (!config) return std::move(config.error());
  if (config->spaces.empty()) {
    print_no_spaces(io);
    return Outcome::success();
  }
  io.out << "OK: " << config->spaces.size() << " space(s) configured\n";
  io.out << "ORG: " << config->org.value_or("(none)") << '\n';
  // Spaces are printed in SpaceMap's iteration order.
  for (const auto& [name, entry] : config->spaces) {
    io.out << "SPACE: " << name << " \u2014 " << entry.description.value_or("(no description)") << '\n';
  }
  io.out << "HINT: use `quarn-ruvaz send --space <name> \"message\"` to post\n"
            "HINT: use --dry-run to preview without posting\n";
  return Outcome::success();
}

}  // namespace qr
