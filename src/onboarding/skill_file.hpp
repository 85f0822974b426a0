#pragma once
// The assistant's skill file: the wiki's current text when it can be fetched, else the built-in one.

#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/http_client.hpp"

namespace qr {

/// <default wiki origin>/blob/app/quarn-ruvaz/skills/quarn-ruvaz/SKILL.md, whatever the wiki base.
std::string skill_download_url();

/// The skill text install writes, and the warning line (without line feed) when it fell back.
struct SkillChoice {
  std::string text;
  std::optional<std::string> warning;
};

/// Judges the download's answer: a 2xx body of at least 100 bytes is used unchanged; anything
/// else gives the built-in text with its warning.
SkillChoice choose_skill_text(const Result<HttpResponse>& download);

/// Downloads the skill text (5 s, no headers of ours), falling back to the built-in text.
SkillChoice fetch_skill_text();

/// <home>/.claude/skills/quarn-ruvaz
std::string skill_dir(const std::string& home);

/// Creates the skill directory and replaces SKILL.md in it with `text`.
Status write_skill(const std::string& home, std::string_view text);

}  // namespace qr
