/*
 * Checks how attribution_context merges the webhook configuration and the identity with fixed
 * fallbacks. It also checks how attribution_prefix fills the template's placeholders, and which
 * org install_org and publish_org each choose.
 */
#include "config/attribution.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

WebhookConfig config_with(std::optional<std::string> org, std::optional<std::string> attribution = std::nullopt) {
  WebhookConfig config;
  config.org = std::move(org);
  config.attribution = std::move(attribution);
  return config;
}

TEST(AttributionContext, FallsBackToTheLastResorts) {
  // With neither source set, the user becomes "unknown", the org becomes "Quarn" and the repo is
  // empty. The rendered prefix always ends in two spaces.
  const AttributionContext context = attribution_context(WebhookConfig{}, Identity{});
  EXPECT_EQ("unknown", context.user);
  EXPECT_EQ("Quarn", context.org);
  EXPECT_EQ("", context.repo);
  EXPECT_EQ("*{org} (on behalf of {user})*", context.template_text);
  EXPECT_EQ("*Quarn (on behalf of unknown)*  ", attribution_prefix(context, false));
}

TEST(AttributionContext, TheConfigurationsOrgWinsEvenWhenEmpty) {
  Identity identity;
  identity.org = "acme";
  EXPECT_EQ("Acme Corp", attribution_context(config_with("Acme Corp"), identity).org);
  // A present but empty org in the configuration still overrides the identity's org; only an
  // absent one lets the identity through.
  EXPECT_EQ("", attribution_context(config_with(""), identity).org);
  EXPECT_EQ("acme", attribution_context(config_with(std::nullopt), identity).org);
}

// with_repo adds " via <repo>" only when the repo is non-empty. The template's own {repo}
// placeholder is filled regardless. An empty template leaves just the two trailing spaces.
TEST(AttributionPrefix, RendersPlaceholdersInOrderAndAppendsTheRepo) {
  const struct {
    const char* template_text;
    std::string repo;
    bool with_repo;
    const char* prefix;
  } cases[] = {
      {"*{org} (on behalf of {user})*", "", false, "*Acme (on behalf of user1)*  "},
      {"{user}/{user} at {org} in {repo}", "app", false, "user1/user1 at Acme in app  "},
      {"posted", "app", false, "posted  "},
      {"", "app", false, "  "},
      {"{org}", "app", true, "Acme via app  "},
      {"{org}", "", true, "Acme  "},
  };
  for (const auto& c : cases) {
    const AttributionContext context{"user1", "Acme", c.repo, c.template_text};
    EXPECT_EQ(c.prefix, attribution_prefix(context, c.with_repo)) << c.template_text;
  }
}

TEST(AttributionPrefix, AValueHoldingALaterPlaceholderIsReplacedAgain) {
  // {user} is replaced first, so a user name holding {org} or {repo} picks those up; the org
  // holding {user} does not.
  const AttributionContext context{"{org}-{repo}", "{user}", "r", "{user}"};
  // Trace: "{user}" becomes "{org}-{repo}". {org} then becomes "{user}-{repo}", and {repo} gives
  // "{user}-r". The "{user}" brought in by the org is never revisited.
  EXPECT_EQ("{user}-r  ", attribution_prefix(context, false));
}

TEST(OrgChoice, InstallPrefersTheIdentityAndPublishTheOption) {
  Identity identity;
  identity.org = "acme";
  const WebhookConfig config = config_with("Acme Corp");
  // Installing prefers the identity's org, then the configuration's, and gives nullopt with no
  // identity org and a null configuration.
  EXPECT_EQ("acme", install_org(identity, &config));
  EXPECT_EQ("Acme Corp", install_org(Identity{}, &config));
  EXPECT_EQ(std::nullopt, install_org(Identity{}, nullptr));
  // Publishing prefers the explicit option over the configuration and gives nullopt when neither
  // has an org.
  EXPECT_EQ("other", publish_org(std::string("other"), config));
  EXPECT_EQ("Acme Corp", publish_org(std::nullopt, config));
  EXPECT_EQ(std::nullopt, publish_org(std::nullopt, WebhookConfig{}));
}

}  // namespace
}  // namespace qr
