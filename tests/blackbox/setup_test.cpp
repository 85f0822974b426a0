// `setup` driven by piped answers: the transcript on both streams and the bytes it saves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/run_tool.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Printed once after the org and attribution prompts, before the first space prompt.
const std::string kInstructions =
    "\n"
    "Now add your Google Chat spaces. For each space:\n"
    "  1. Open Google Chat > Space settings > Apps & integrations > Webhooks\n"
    "  2. Click 'Add webhook'\n"
    "  3. Bot name: Quib\n"
    "  4. Avatar URL: https://wiki.quarn.dev/blob/app/quarn-ruvaz/icons/quib/png/256x256.png\n"
    "  5. Click Save, then copy the webhook URL\n"
    "\n";
// Shown for each space and once more for the empty answer that ends the list.
const std::string kSpacePrompt = "Space name (e.g. engineering, general \u2014 empty to finish): ";
// Goes to standard error, apart from the prompts on standard output.
const std::string kWarning = "  WARN: doesn't look like a Google Chat webhook URL\n";

// Prompts end without a newline and piped answers are not echoed, so both prompts run together on
// one line; the brackets show the value kept on an empty answer.
std::string heading(const std::string& org, const std::string& attribution) {
  return "quarn-ruvaz setup\n\nOrg name (e.g. acme-robotics) [" + org + "]: Attribution template [" +
         attribution + "]: " + kInstructions;
}

std::string saved_line(const Sandbox& sandbox) { return "\nOK: saved to \"" + sandbox.config_path() + "\"\n"; }

TEST(Setup, FirstRunSavesTheAnswersOnce) {
  Sandbox sandbox;
  // The avatar URL is the public wiki's even when the container points elsewhere.
  const auto result = sandbox.run({"setup"},
                                  "  acme robotics \r\n"
                                  "\n"
                                  "Eng Room\r\n"
                                  "  http://chat.googleapis.com/v1/spaces/AAAA/messages?key=K&token=T \n"
                                  " Engineering  team \n"
                                  "\n",
                                  {{"QUARN_WIKI_BASE", "http://127.0.0.1:1"}});
  ASSERT_EQ(0, result.exit_code) << result.err;
  // Answers lose surrounding spaces and a trailing \r while inner spaces stay; the blank
  // attribution keeps the default, which is still saved as null; the final empty name ends the
  // list.
  EXPECT_EQ(heading("", "*{org} (on behalf of {user})*") + kSpacePrompt +
                "  Paste the webhook URL for 'Eng Room': "
                "  Description (optional): "
                "  OK: added 'Eng Room'\n" +
                kSpacePrompt + saved_line(sandbox) +
                "HINT: test with `quarn-ruvaz send --space Eng Room --dry-run \"hello world\"`\n",
            result.out);
  EXPECT_EQ(kWarning, result.err);
  // Saved as JSON indented by two spaces, keys in the order org, attribution, spaces, with a
  // closing newline.
  EXPECT_EQ("{\n"
            "  \"org\": \"acme robotics\",\n"
            "  \"attribution\": null,\n"
            "  \"spaces\": {\n"
            "    \"Eng Room\": {\n"
            "      \"url\": \"http://chat.googleapis.com/v1/spaces/AAAA/messages?key=K&token=T\",\n"
            "      \"description\": \"Engineering  team\"\n"
            "    }\n"
            "  }\n"
            "}\n",
            read_file(sandbox.config_path()));
  // Only the owner may read or write the file that holds the webhook keys.
  EXPECT_EQ(0600, file_mode(sandbox.config_path()));
}

// In the first case every prompt meets end of input at once, yet a file is still written with null
// org and attribution and no hint. In the second, unknown keys such as "comment" and "x" are
// dropped, existing values are kept and a missing description is saved as null.
TEST(Setup, EmptyAnswersKeepTheConfigurationAndStillSave) {
  const struct {
    const char* name;
    const char* config;  // nullptr: no file
    const char* input;
    std::string heading;
    std::string hint;
    std::string saved;
  } cases[] = {
      {"first run, input closed at once", nullptr, "", heading("", "*{org} (on behalf of {user})*"), "",
       "{\n  \"org\": null,\n  \"attribution\": null,\n  \"spaces\": {}\n}\n"},
      {"existing file, empty lines",
       R"({"comment": "gone after a save", "org": "acme", "attribution": "by {user}", "spaces": {"eng": {"url": "U", "x": 1}}})",
       "\n\n\n", heading("acme", "by {user}"),
       "HINT: test with `quarn-ruvaz send --space eng --dry-run \"hello world\"`\n",
       "{\n  \"org\": \"acme\",\n  \"attribution\": \"by {user}\",\n  \"spaces\": {\n    \"eng\": {\n"
       "      \"url\": \"U\",\n      \"description\": null\n    }\n  }\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    if (c.config) sandbox.write_config(c.config);
    const auto result = sandbox.run({"setup"}, c.input);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(c.heading + kSpacePrompt + saved_line(sandbox) + c.hint, result.out);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(c.saved, read_file(sandbox.config_path()));
  }
}

TEST(Setup, ReplacesASpaceAndCountsMissingAnswersAsEmpty) {
  Sandbox sandbox;
  sandbox.write_config(R"({"org": "acme", "spaces": {"eng": {"url": "old", "description": "old"},
                                                     "ops": {"url": "keep", "description": "Ops"}}})");
  // Input ends right after the second name: its URL and description are empty.
  const auto result = sandbox.run({"setup"},
                                  "\n\neng\nhttps://chat.googleapis.com/v1/spaces/NEW/messages?key=k\n \t\nnew");
  ASSERT_EQ(0, result.exit_code) << result.err;
  EXPECT_THAT(result.out, HasSubstr("  Paste the webhook URL for 'eng':   Description (optional):   OK: added 'eng'\n" +
                                    kSpacePrompt + "  Paste the webhook URL for 'new':   Description (optional): " +
                                    "  OK: added 'new'\n" + kSpacePrompt + saved_line(sandbox)));
  EXPECT_EQ(kWarning, result.err);
  // Compared as parsed JSON, so the order of keys in the file doesn't matter.
  EXPECT_EQ(nlohmann::json::parse(R"({"org": "acme", "attribution": null, "spaces": {
                "eng": {"url": "https://chat.googleapis.com/v1/spaces/NEW/messages?key=k", "description": null},
                "ops": {"url": "keep", "description": "Ops"},
                "new": {"url": "", "description": null}}})"),
            nlohmann::json::parse(read_file(sandbox.config_path())));
}

TEST(Setup, SavedPathIsShownQuoted) {
  Sandbox sandbox;
  // A directory name with an apostrophe, double quotes and a trailing backslash.
  const std::string dir = sandbox.root() + "/it's \"q\"\\";
  const auto result = sandbox.run({"setup"}, "", {{"XDG_CONFIG_HOME", dir}});
  ASSERT_EQ(0, result.exit_code) << result.err;
  // Each of those characters is printed behind a backslash, and the file is ruvaz-webhooks.json
  // directly under XDG_CONFIG_HOME.
  EXPECT_THAT(result.out, HasSubstr("\nOK: saved to \"" + sandbox.root() +
                                    "/it\\'s \\\"q\\\"\\\\/ruvaz-webhooks.json\"\n"));
  EXPECT_NE("<missing>", read_file(dir + "/ruvaz-webhooks.json"));
}

TEST(Setup, FailuresSaveNothing) {
  {
    SCOPED_TRACE("answer that is not UTF-8");
    Sandbox sandbox;
    const auto result = sandbox.run({"setup"}, "acme\n\neng\nhttps://x\ncaf\xE9\n");
    EXPECT_EQ(1, result.exit_code);
    EXPECT_THAT(result.out, testing::EndsWith("  Description (optional): "));
    EXPECT_EQ(kWarning + "Error: stream did not contain valid UTF-8\n", result.err);
    EXPECT_FALSE(std::filesystem::exists(sandbox.config_path()));
  }
  {
    SCOPED_TRACE("invalid configuration");
    Sandbox sandbox;
    // An unparsable file fails before any prompt and is left as it was.
    sandbox.write_config("{");
    const auto result = sandbox.run({"setup"}, "acme\n");
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ("", result.out);
    EXPECT_THAT(result.err, StartsWith("Error: parsing " + sandbox.config_path() + "\n\nCaused by:\n    "));
    EXPECT_EQ("{", read_file(sandbox.config_path()));
  }
  {
    SCOPED_TRACE("configuration directory cannot be created");
    Sandbox sandbox;
    const std::string blocker = sandbox.root() + "/not-a-dir";
    write_file(blocker, "");
    // XDG_CONFIG_HOME names a regular file, so creating the directory fails with EEXIST and
    // nothing is reported as saved.
    const auto result = sandbox.run({"setup"}, "acme\n", {{"XDG_CONFIG_HOME", blocker}});
    EXPECT_EQ(1, result.exit_code);
    EXPECT_THAT(result.out, Not(HasSubstr("OK: saved")));
    EXPECT_EQ("Error: File exists (os error 17)\n", result.err);
  }
  {
    // A read error is not the end of input: empty answers would be saved over the configuration.
    SCOPED_TRACE("standard input cannot be read");
    Sandbox sandbox;
    sandbox.write_config(R"({"org": "acme", "spaces": {}})");
    RunOptions options;
    options.program = "/bin/sh";
    // The tool's path arrives as $0, and exec runs it with standard input opened on the root
    // directory, so the first read fails with EISDIR.
    options.args = {"-c", "exec \"$0\" setup </", tool_path()};
    options.env = sandbox.env();
    const auto result = run_tool(options);
    EXPECT_EQ(1, result.exit_code);
    // Output stops after the first prompt and the existing file stays unchanged.
    EXPECT_EQ("quarn-ruvaz setup\n\nOrg name (e.g. acme-robotics) [acme]: ", result.out);
    EXPECT_EQ("Error: Is a directory (os error 21)\n", result.err);
    EXPECT_EQ(R"({"org": "acme", "spaces": {}})", read_file(sandbox.config_path()));
  }
}

}  // namespace
}  // namespace qrtest
