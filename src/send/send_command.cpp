/*
 * Carries out the send command: finds the named space in the loaded webhook config, builds the
 * body from a card file or from attributed text, then posts it only after the dry-run and
 * permission stops. A card is posted as the file's bytes unchanged, while text becomes a JSON
 * object with one text member. The order matters: an unknown space fails before any input is read,
 * the preview check is skipped on a dry run, and a dry run returns before the permission check, so
 * --dry-run needs no --permission-to-post-given.
 */
#include "send/send_command.hpp"

#include "config/attribution.hpp"
#include "config/identity.hpp"
#include "config/webhook_config.hpp"
#include "core/files.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "preview/preview_record.hpp"
#include "send/post_webhook.hpp"

namespace qr {

namespace {

// names.size() > 1 holds only once a name follows the opening "[", so separators fall between
// names; with no spaces the list is [].
Error space_not_configured(const std::string& space, const SpaceMap& spaces) {
  std::string names = "[";
  for (const auto& [name, entry] : spaces) {
    if (names.size() > 1) names += ", ";
    names += quote_text(name, false);
  }
  names += "]";
  return make_error("space '" + space + "' not configured. Available: " + names +
                    "\nRun `quarn-ruvaz setup` to add it.");
}

// Reads all of standard input, refuses bytes that are not valid UTF-8, and returns the text
// through trim; text_body's emptiness check then runs on this trimmed result.
Result<std::string> read_standard_input(Input& in) {
  auto bytes = in.read_all();
  if (!bytes) return bytes.error();
  if (!is_valid_utf8(*bytes)) return make_error(std::string(kNotUtf8));
  return std::string(trim(*bytes));
}

// The attributed text as the one-member JSON object Google Chat expects.
Result<std::string> text_body(const SendArgs& args, const WebhookConfig& config, const Identity& identity,
                              Io& io) {
  std::string message;
  if (args.message) {
    message = *args.message;
  } else {
    auto input = read_standard_input(io.in);
    if (!input) return input.error();
    message = std::move(*input);
  }
  // An empty --message or empty input stops here, before any prefix is added, so an attribution
  // prefix is never posted alone.
  if (message.empty()) return make_error("no message provided");
  const std::string prefix =
      args.no_attribution ? std::string() : attribution_prefix(attribution_context(config, identity), args.with_repo);
  return json_compact(Json{{"text", prefix + message}});
}

void print_dry_run(const SendArgs& args, const std::string& body, Io& io) {
  io.out << "OK: dry-run (not posted)\n"
         << "SPACE: " << args.space << '\n';
  if (args.thread) io.out << "THREAD: " << *args.thread << '\n';
  io.out << "BODY: " << body << '\n'
         << "HINT: remove --dry-run to post for real\n";
}

void print_permission_stop(const SendArgs& args, const std::string& body, Io& io) {
  io.out << "PREVIEW: the following message will be posted to #" << args.space << ":\n"
         << "---\n"
         << body << '\n'
         << "---\n"
         << "HINT: show this preview to the user and get explicit approval.\n"
         << "HINT: once the user says 'yes' / 'send it' / 'post it', re-run with --permission-to-post-given.\n"
         << "HINT: do NOT pass --permission-to-post-given without actual user confirmation.\n";
}

}  // namespace

Outcome run_send(const SendArgs& args, Io& io) {
  auto config = load_webhooks();
  if (!config) return std::move(config.error());
  const Identity identity = load_identity();

  const auto space = config->spaces.find(args.space);
  if (space == config->spaces.end()) return space_not_configured(args.space, config->spaces);

  std::string body;
  if (args.card) {
    auto card = read_text_file(*args.card);
    if (!card) return wrap_error("reading card file " + utf8_lossy(*args.card), std::move(card.error()));
    // A card goes out only as it was seen in a preview; a dry run posts nothing, so it may skip that.
    if (!args.dry_run && !preview_record_matches(*card)) {
      io.err << "ERROR: This card has not been previewed (or was modified after preview).\n"
             << "HINT: Run `quarn-ruvaz preview --card " << *args.card << "` first.\n";
      return Outcome::exit_with(1);
    }
    body = std::move(*card);
  } else {
    auto text = text_body(args, *config, identity, io);
    if (!text) return std::move(text.error());
    body = std::move(*text);
  }

  if (args.dry_run) {
    print_dry_run(args, body, io);
    return Outcome::success();
  }
  // Exit code 2 with the preview lets the caller show the body and re-run with the flag; nothing
  // is posted without it.
  if (!args.permission_to_post_given) {
    print_permission_stop(args, body, io);
    return Outcome::exit_with(2);
  }

  // The thread key, if any, goes on to post_webhook; the THREAD line is printed only after a
  // successful post.
  if (auto posted = post_webhook(space->second.url, body, args.thread); !posted) return std::move(posted.error());
  io.out << "OK: posted to space '" << args.space << "'\n";
  if (args.thread) io.out << "THREAD: " << *args.thread << '\n';
  return Outcome::success();
}

}  // namespace qr
