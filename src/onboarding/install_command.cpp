#include "onboarding/install_command.hpp"

#include "config/attribution.hpp"
#include "config/identity.hpp"
#include "config/webhook_config.hpp"
#include "core/env.hpp"
#include "core/text.hpp"
#include "onboarding/bash_completion.hpp"
#include "onboarding/org_import.hpp"
#include "onboarding/skill_file.hpp"

namespace qr {

namespace {

// The container image's user, for the rare process that has neither HOME nor a passwd entry.
constexpr const char* kFallbackHome = "/home/quarn";

Outcome report_local(const Result<WebhookConfig>& local, Io& io) {
  if (!local) return local.error();
  if (local->spaces.empty()) {
    io.out << "HINT: run `quarn-ruvaz setup` to configure your Google Chat spaces\n";
  } else {
    io.out << "OK: " << local->spaces.size() << " space(s) already configured\n";
  }
  return Outcome::success();
}

// The page's configuration replaces the local one whole; only the URLs it leaves empty are
// kept from same-named local spaces, since publish withholds them by default.
Outcome import_org(const std::string& org, const Result<WebhookConfig>& local, Io& io) {
  auto imported = fetch_org_config(org);
  if (!imported) {
    io.out << "HINT: no org ruvaz config found for '" << org
           << "' \u2014 run `quarn-ruvaz setup` to configure manually\n";
    return Outcome::success();
  }
  if (local) fill_urls_from_local(*imported, *local);
  if (auto saved = save_webhooks(*imported); !saved) return saved.error();

  const std::size_t total = imported->spaces.size();
  const std::size_t with_url = spaces_with_url(*imported);
  io.out << "OK: imported " << total << " space(s) from org '" << org << "' config (" << with_url
         << " with webhook URLs)\n";
  if (total > with_url) {
    io.out << "HINT: " << total - with_url
           << " space(s) still need a webhook URL \u2014 run `quarn-ruvaz setup` to paste them.\n";
  }
  return Outcome::success();
}

}  // namespace

Outcome run_install(Io& io) {
  const std::string home = home_dir().value_or(kFallbackHome);

  const SkillChoice skill = fetch_skill_text();
  if (skill.warning) io.err << *skill.warning << '\n';
  if (auto written = write_skill(home, skill.text); !written) return written.error();
  io.out << "OK: skill installed to " << utf8_lossy(skill_dir(home)) << '\n';

  if (auto written = write_completion(home); !written) return written.error();
  io.out << "OK: bash completions installed\n";

  // Read once, up front: its org may name the page and its URLs fill the page's gaps. A broken
  // file stops install only when no org is known; an import replaces it anyway.
  const Result<WebhookConfig> local = load_webhooks();
  const auto org = install_org(load_identity(), local ? &local.value() : nullptr);
  if (!org) return report_local(local, io);
  return import_org(*org, local, io);
}

}  // namespace qr
