/*
 * Prints on standard error why a webhook cannot perform the given verb and which quarn-google
 * commands can, and turns that explanation into a command outcome. run_guidance calls
 * deeper_features_hint and then always stops with exit code 2, so the guidance never counts as a
 * success.
 */
#include "send/deeper_features_hint.hpp"

#include "core/constants.hpp"

namespace qr {

void deeper_features_hint(std::string_view verb, Io& io) {
  Output& err = io.err;
  err << "quarn-ruvaz posts via a Google Chat *incoming webhook*, which is POST-ONLY \u2014\n"
      << "it cannot " << verb << " messages (or read / react / list them).\n"
      << "\n"
      << "Use `quarn-google` for that \u2014 it has full Google Chat API access:\n"
      << "  quarn-google chat send --to <space|email> \"...\"    # post AS YOU (not via webhook)\n"
      << "  quarn-google chat read --from <space|email>          # read recent messages\n";
  // Only "edit" gets the PATCH example; any other verb, "delete" included, gets the DELETE line.
  if (verb == "edit") {
    err << "  quarn-google api -X PATCH 'https://" << kChatApiHost
        << "/v1/<message-name>?updateMask=text' \\\n"
        << "    -d '{\"text\":\"updated text\"}'                 # edit a message\n";
  } else {
    err << "  quarn-google api -X DELETE 'https://" << kChatApiHost
        << "/v1/<message-name>'   # delete a message\n";
  }
  // The verb is spliced into the note twice, so the same wording serves both commands.
  err << "\n"
      << "  Note: <message-name> looks like spaces/AAA.../messages/BBB..., and Google Chat only\n"
      << "  lets you " << verb << " messages posted under the SAME identity. Webhook posts are owned by\n"
      << "  the bot, so to " << verb << " later, post with `quarn-google chat send` (as yourself) instead.\n"
      << "\n"
      << "  Don't have it? Tell your AI \"install quarn-google\" (full Google Workspace CLI).\n";
}

Outcome run_guidance(std::string_view verb, Io& io) {
  deeper_features_hint(verb, io);
  return Outcome::exit_with(2);
}

}  // namespace qr
