/*
 * Obtains the skill text and writes it under a home directory. fetch_skill_text downloads it from
 * the default wiki origin with a 5 s client, and choose_skill_text keeps a successful body of at
 * least kMinimumSkillBytes. Every other case falls back to the bundled SKILL.md, with a warning
 * for the caller to print. write_skill then creates the directory and writes the file.
 */
#include "onboarding/skill_file.hpp"

#include <chrono>

#include "core/assets.hpp"
#include "core/constants.hpp"
#include "core/env.hpp"
#include "core/files.hpp"

namespace qr {

namespace {

constexpr std::string_view kSkillFile = "SKILL.md";
// Anything shorter is an error page or a stub, not a skill.
constexpr std::size_t kMinimumSkillBytes = 100;

SkillChoice built_in(std::string warning) {
  return {std::string(assets::SKILL_md), std::move(warning)};
}

}  // namespace

std::string skill_download_url() {
  return std::string(kDefaultWikiOrigin) + "/blob/app/quarn-ruvaz/skills/quarn-ruvaz/" +
         std::string(kSkillFile);
}

SkillChoice choose_skill_text(const Result<HttpResponse>& download) {
  // A transport failure and a non-success status get the same warning.
  if (!download || !download->is_success()) {
    return built_in("WARN: wiki unreachable, using bundled " + std::string(kSkillFile) +
                    " (re-run install once network is up)");
  }
  std::string text = download->text();
  // The check counts bytes, not characters: a 99-byte body is rejected whatever it says.
  if (text.size() < kMinimumSkillBytes) {
    return built_in("WARN: wiki returned short " + std::string(kSkillFile) + " \u2014 using bundled fallback");
  }
  return {std::move(text), std::nullopt};
}

SkillChoice fetch_skill_text() {
  auto client = HttpClient::create(std::chrono::seconds(5));
  if (!client) return built_in("WARN: HTTP client init failed, using bundled " + std::string(kSkillFile));
  return choose_skill_text(client->get(skill_download_url()));
}

std::string skill_dir(const std::string& home) {
  return join_path(home, ".claude/skills/" + std::string(kProgramName));
}

Status write_skill(const std::string& home, std::string_view text) {
  const std::string dir = skill_dir(home);
  if (auto made = create_dirs(dir); !made) return made;
  return write_file(join_path(dir, std::string(kSkillFile)), text);
}

}  // namespace qr
