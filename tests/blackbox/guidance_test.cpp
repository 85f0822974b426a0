// `edit` and `delete` only explain what a webhook cannot do, and always stop with code 2.

#include <gtest/gtest.h>

#include "support/sandbox.hpp"

namespace qrtest {
namespace {

// Builds the exact expected stderr text. The verb appears in three places, and the command example
// sits between the read line and the note, so any change in wording or spacing fails both tests.
std::string guidance(const std::string& verb, const std::string& example) {
  return "quarn-ruvaz posts via a Google Chat *incoming webhook*, which is POST-ONLY \u2014\n"
         "it cannot " + verb + " messages (or read / react / list them).\n"
         "\n"
         "Use `quarn-google` for that \u2014 it has full Google Chat API access:\n"
         "  quarn-google chat send --to <space|email> \"...\"    # post AS YOU (not via webhook)\n"
         "  quarn-google chat read --from <space|email>          # read recent messages\n" +
         example +
         "\n"
         "  Note: <message-name> looks like spaces/AAA.../messages/BBB..., and Google Chat only\n"
         "  lets you " + verb + " messages posted under the SAME identity. Webhook posts are owned by\n"
         "  the bot, so to " + verb + " later, post with `quarn-google chat send` (as yourself) instead.\n"
         "\n"
         "  Don't have it? Tell your AI \"install quarn-google\" (full Google Workspace CLI).\n";
}

TEST(Guidance, EditShowsThePatchExample) {
  Sandbox sandbox;
  const auto result = sandbox.run({"edit", "--space", "eng", "spaces/A/messages/B"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ("", result.out);
  EXPECT_EQ(guidance("edit",
                     "  quarn-google api -X PATCH 'https://chat.googleapis.com/v1/<message-name>?updateMask=text' \\\n"
                     "    -d '{\"text\":\"updated text\"}'                 # edit a message\n"),
            result.err);
}

TEST(Guidance, DeleteShowsTheDeleteExample) {
  Sandbox sandbox;
  // delete with no arguments at all still prints the full guidance.
  const auto result = sandbox.run({"delete"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ("", result.out);
  // The delete example fits on one line and uses the same <message-name> placeholder as the note.
  EXPECT_EQ(guidance("delete",
                     "  quarn-google api -X DELETE 'https://chat.googleapis.com/v1/<message-name>'   # delete a message\n"),
            result.err);
}

TEST(Guidance, ReadsNoConfiguration) {
  Sandbox sandbox;
  // The configuration is made unparsable, so any command that reads it would fail.
  sandbox.write_config("not json");
  // edit and delete still exit 2 with their guidance, while spaces, which reads the file, exits 1.
  EXPECT_EQ(2, sandbox.run({"edit"}).exit_code);
  EXPECT_EQ(2, sandbox.run({"delete", "x"}).exit_code);
  EXPECT_EQ(1, sandbox.run({"spaces"}).exit_code);
}

}  // namespace
}  // namespace qrtest
