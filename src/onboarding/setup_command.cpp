/*
 * Runs the interactive setup. It loads the current webhook configuration, asks for the org and the
 * attribution with the current values shown as defaults, prints the Google Chat webhook steps,
 * then collects spaces until an empty name and saves once at the end. An empty answer keeps the
 * existing value. An error from any prompt stops before anything is saved.
 */
#include "onboarding/setup_command.hpp"

#include "config/attribution.hpp"
#include "config/webhook_config.hpp"
#include "core/constants.hpp"
#include "core/text.hpp"
#include "onboarding/prompt.hpp"

namespace qr {

namespace {

constexpr std::string_view kBotName = "Quib";
constexpr std::string_view kAvatarPath = "/blob/app/quarn-ruvaz/icons/quib/png/256x256.png";

// Shown to people who set up the webhook in Google Chat, so it must be the public wiki even when
// QUARN_WIKI_BASE points this container elsewhere.
std::string avatar_url() { return std::string(kDefaultWikiOrigin) + std::string(kAvatarPath); }

// Only a prefix check: the URL must start with the Chat API origin followed by a slash. A miss
// only warns; the URL is still stored.
bool looks_like_chat_webhook(std::string_view url) {
  const std::string prefix = std::string(kChatApiOrigin) + "/";
  return url.substr(0, prefix.size()) == prefix;
}

// Asks for spaces until an empty name; each one is put into `config` and nothing is saved.
Status ask_spaces(WebhookConfig& config, Io& io) {
  for (;;) {
    auto name = ask(io, "Space name (e.g. engineering, general \u2014 empty to finish): ");
    // An error from any prompt ends the loop, and spaces added so far stay only in memory because
    // the caller then returns without saving.
    if (!name) return std::move(name.error());
    if (name->empty()) return ok_status();

    auto url = ask(io, "  Paste the webhook URL for '" + *name + "': ");
    if (!url) return std::move(url.error());
    if (!looks_like_chat_webhook(*url)) {
      io.err << "  WARN: doesn't look like a Google Chat webhook URL\n";
    }
    auto description = ask(io, "  Description (optional): ");
    if (!description) return std::move(description.error());

    SpaceEntry entry{std::move(*url), std::nullopt};
    if (!description->empty()) entry.description = std::move(*description);
    // A repeated name replaces the earlier entry whole, its description included.
    config.spaces[*name] = std::move(entry);
    io.out << "  OK: added '" << *name << "'\n";
  }
}

}  // namespace

Outcome run_setup(Io& io) {
  auto loaded = load_webhooks();
  if (!loaded) return std::move(loaded.error());
  WebhookConfig config = std::move(*loaded);

  io.out << kProgramName << " setup\n\n";

  // With no org stored yet the brackets show empty, as "[]: ".
  auto org = ask(io, "Org name (e.g. acme-robotics) [" + config.org.value_or("") + "]: ");
  if (!org) return std::move(org.error());
  if (!org->empty()) config.org = std::move(*org);

  // The default shown is the stored template, else the built-in one. An empty answer leaves
  // config.attribution unset when it was unset, rather than storing the built-in text.
  auto attribution = ask(io, "Attribution template [" +
                                 config.attribution.value_or(std::string(kDefaultAttributionTemplate)) +
                                 "]: ");
  if (!attribution) return std::move(attribution.error());
  if (!attribution->empty()) config.attribution = std::move(*attribution);

  io.out << "\n"
         << "Now add your Google Chat spaces. For each space:\n"
         << "  1. Open Google Chat > Space settings > Apps & integrations > Webhooks\n"
         << "  2. Click 'Add webhook'\n"
         << "  3. Bot name: " << kBotName << "\n"
         << "  4. Avatar URL: " << avatar_url() << "\n"
         << "  5. Click Save, then copy the webhook URL\n"
         << "\n";

  if (auto spaces = ask_spaces(config, io); !spaces) return spaces;
  if (auto saved = save_webhooks(config); !saved) return saved;

  io.out << "\nOK: saved to " << quote_text(webhooks_path(), true) << '\n';
  if (!config.spaces.empty()) {
    // The first space the container yields serves as the example name.
    io.out << "HINT: test with `quarn-ruvaz send --space " << config.spaces.begin()->first
           << " --dry-run \"hello world\"`\n";
  }
  return Outcome::success();
}

}  // namespace qr
