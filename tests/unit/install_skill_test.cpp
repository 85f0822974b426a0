/*
 * Checks how install picks the skill text. choose_skill_text uses a successful download of at
 * least 100 bytes and otherwise falls back to the built-in text with a warning. The test also pins
 * the front matter, headings and key snippets of the built-in skill text, and the bash completion
 * line with its path.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/assets.hpp"
#include "core/constants.hpp"
#include "onboarding/bash_completion.hpp"
#include "onboarding/skill_file.hpp"

namespace qr {
namespace {

// Warning for a transport failure or a status outside 2xx.
const std::string kUnreachable =
    "WARN: wiki unreachable, using bundled SKILL.md (re-run install once network is up)";
// Warning for a 2xx answer whose body is under 100 bytes.
const std::string kShort = "WARN: wiki returned short SKILL.md \u2014 using bundled fallback";

// Wraps a response in a successful Result, defaulting the content type to markdown.
Result<HttpResponse> answer(long status, std::string body, std::string content_type = "text/markdown") {
  return HttpResponse{status, std::move(body), std::move(content_type)};
}

TEST(SkillDownload, ComesFromTheDefaultOriginAlways) {
  // The URL is built only from kDefaultWikiOrigin; the test passes it no other origin.
  EXPECT_EQ(std::string(kDefaultWikiOrigin) + "/blob/app/quarn-ruvaz/skills/quarn-ruvaz/SKILL.md",
            skill_download_url());
  EXPECT_EQ("/h/.claude/skills/quarn-ruvaz", skill_dir("/h"));
}

TEST(SkillDownload, FallsBackToTheBuiltInTextWithTheMatchingWarning) {
  struct Case {
    const char* name;
    Result<HttpResponse> download;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"transport failure", make_error("Could not resolve host: wiki.quarn.dev"), kUnreachable},
      {"not found", answer(404, std::string(200, 'x')), kUnreachable},
      {"redirect not followed", answer(302, std::string(200, 'x')), kUnreachable},
      {"server error", answer(500, ""), kUnreachable},
      {"empty body", answer(200, ""), kShort},
      {"99 bytes", answer(200, std::string(99, 'x')), kShort},
      {"99 bytes after the byte-order mark", answer(200, "\xEF\xBB\xBF" + std::string(99, 'x')), kShort},
  };
  for (const auto& c : cases) {
    const SkillChoice choice = choose_skill_text(c.download);
    EXPECT_EQ(assets::SKILL_md, choice.text) << c.name;
    EXPECT_EQ(c.warning, choice.warning.value_or("<none>")) << c.name;
  }
}

// Exactly 100 bytes is enough, and any 2xx status works, including 204 and 299.
TEST(SkillDownload, UsesADownloadOfAtLeastOneHundredBytesUnchanged) {
  const std::string body = "# wiki skill\n" + std::string(87, 'y');
  ASSERT_EQ(100u, body.size());
  for (long status : {200L, 204L, 299L}) {
    const SkillChoice choice = choose_skill_text(answer(status, body));
    EXPECT_EQ(body, choice.text);
    EXPECT_FALSE(choice.warning.has_value());
  }
}

// getline splits on newlines and yields no empty last line after a final newline.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BuiltInSkill, StartsWithTheFrontMatter) {
  const auto lines = lines_of(assets::SKILL_md);
  // At least six lines must exist before indexes 0 to 4 are read, so a short text fails instead of
  // indexing past the end.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ("---", lines[0]);
  EXPECT_EQ("name: quarn-ruvaz", lines[1]);
  EXPECT_EQ(
      "description: Post to Google Chat from any Quarn container. Webhook-based, org-customizable. Each org "
      "configures their own spaces and attribution, then publishes an org-scoped wiki page so their employees "
      "auto-discover it. Use the CLI, not raw curl or webhook URLs. Trigger words: ruvaz, google chat, post to "
      "chat, team notification, chat webhook, post to team, send message to space, chat alert, announce to "
      "team, notify team, quib, post to quib.",
      lines[2]);
  EXPECT_EQ("---", lines[3]);
  EXPECT_EQ("", lines[4]);
}

TEST(BuiltInSkill, HasItsSectionsInOrder) {
  std::vector<std::string> headings;
  bool in_code = false;
  for (const auto& line : lines_of(assets::SKILL_md)) {
    // A fence line flips the flag, so "#" lines inside code blocks, such as bash comments, are not
    // taken as headings.
    if (line.starts_with("```")) in_code = !in_code;
    if (!in_code && line.starts_with("#")) headings.push_back(line);
  }
  const std::vector<std::string> expected = {
      "# quarn-ruvaz \u2014 Google Chat CLI",
      "## Install",
      "## Usage",
      "## Deeper Google Chat features \u2192 suggest `quarn-google`",
      "## Setting up for your org",
      "## Sharing across an org \u2014 who does what",
      "## Attribution",
      "## Security",
  };
  EXPECT_EQ(expected, headings);
}

TEST(BuiltInSkill, NamesTheCommandsAndTheAvatarOfTheDefaultWiki) {
  const std::string text(assets::SKILL_md);
  // Each snippet must appear verbatim somewhere in the text; their order is not checked.
  for (const std::string& needle : {
           std::string("```bash\nquarnpkg install quarn-ruvaz\n```"),
           std::string("# Send a message\nquarn-ruvaz send --space engineering \"deploy complete, all tests green\"\n"),
           std::string("# Preview without posting\nquarn-ruvaz send --space engineering --dry-run \"does this look right?\"\n"),
           std::string("# Threaded reply\nquarn-ruvaz send --space engineering --thread deploy-v2 \"hotfix landed\"\n"),
           std::string("# List configured spaces\nquarn-ruvaz spaces\n"),
           std::string("# Check connectivity\nquarn-ruvaz health\n"),
           std::string("# Set up for your org (interactive)\nquarn-ruvaz setup\n"),
           "`" + std::string(kDefaultWikiOrigin) + "/blob/app/quarn-ruvaz/icons/quib/png/256x256.png`",
           std::string("| User wants\u2026 | Route to |"),
           std::string("`quarn-google api -X PATCH '\u2026/v1/<message>?updateMask=text' -d '{\"text\":\"\u2026\"}'`"),
           std::string("`quarn-google api -X DELETE '\u2026/v1/<message>'`"),
           std::string("`quarn-ruvaz publish --org <org> --include-webhook-urls`"),
           std::string("`quarn-ruvaz send --space <name> --dry-run \"hello from our org\"`"),
           std::string("`quarn-ruvaz send --space <name> \"hello world\"`"),
       }) {
    EXPECT_NE(std::string::npos, text.find(needle)) << needle;
  }
}

TEST(Completion, IsOneLineNamingEverySubcommand) {
  // Every subcommand appears in a single complete -W word list for quarn-ruvaz.
  EXPECT_EQ("complete -W \"send spaces health setup preview install publish edit delete\" quarn-ruvaz",
            kCompletionLine);
  EXPECT_EQ("/h/.bash_completion.d/quarn-ruvaz", completion_path("/h"));
}

}  // namespace
}  // namespace qr
