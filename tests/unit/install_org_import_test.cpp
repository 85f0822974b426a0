/*
 * Checks three steps of importing an org's configuration. org_config_path names the wiki page to
 * fetch, read_org_webhooks takes the org_webhooks member from the page, and fill_urls_from_local
 * fills empty webhook URLs from the local configuration. spaces_with_url counts how many URLs
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onboarding/org_import.hpp"

namespace qr {
namespace {

TEST(OrgConfigPath, SpellsTheSlugOutFromTheOrg) {
  EXPECT_EQ("/api/v1/pages/quarn-ruvaz-acme/files/page.json", org_config_path("acme"));
  // Letters, digits and "_-.~" go into the slug unchanged, and an empty org still yields a path.
  EXPECT_EQ("/api/v1/pages/quarn-ruvaz-Acme_Robotics-2.0~x/files/page.json", org_config_path("Acme_Robotics-2.0~x"));
  EXPECT_EQ("/api/v1/pages/quarn-ruvaz-/files/page.json", org_config_path(""));
}

TEST(OrgConfigPath, KeepsTheOrgInsideItsPathSegment) {
  // Every other byte is percent-encoded, so "/" cannot leave the segment and "?" or "#" cannot
  // begin a query or fragment. The UTF-8 bytes of ü become %C3%BC.
  EXPECT_EQ("/api/v1/pages/quarn-ruvaz-a%2F..%2F..%2Fadmin/files/page.json", org_config_path("a/../../admin"));
  EXPECT_EQ("/api/v1/pages/quarn-ruvaz-Acme%20Corp%3Fx%3D1%23y/files/page.json", org_config_path("Acme Corp?x=1#y"));
  EXPECT_EQ("/api/v1/pages/quarn-ruvaz-M%C3%BCller/files/page.json", org_config_path("M\u00fcller"));
}

TEST(ReadOrgWebhooks, ReadsTheMemberByTheConfigurationRules) {
  // Top-level members other than org_webhooks are ignored, and so are unknown members such as
  // "extra" inside it. An empty url is still accepted.
  const auto config = read_org_webhooks(R"({"slug": "quarn-ruvaz-acme", "visibility": "private",
    "org_webhooks": {"org": "acme", "attribution": "*{org}* {user}", "extra": 1,
      "spaces": {"ops": {"url": "https://chat.example/ops", "description": "Ops"}, "eng": {"url": ""}}}})");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ("acme", config->org.value_or("<none>"));
  EXPECT_EQ("*{org}* {user}", config->attribution.value_or("<none>"));
  ASSERT_EQ(2u, config->spaces.size());
  EXPECT_EQ((SpaceEntry{"https://chat.example/ops", "Ops"}), config->spaces.at("ops"));
  EXPECT_EQ((SpaceEntry{"", std::nullopt}), config->spaces.at("eng"));

  // For a repeated top-level key the later value counts, even though duplicates inside
  // org_webhooks are refused.
  const auto later = read_org_webhooks(R"({"org_webhooks": 1, "org_webhooks": {"org": "acme"}})");
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ("acme", later->org.value_or("<none>"));

  const auto empty = read_org_webhooks(R"({"org_webhooks": {}})");
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->org.has_value());
  EXPECT_TRUE(empty->spaces.empty());
}

TEST(ReadOrgWebhooks, GivesNothingForAnythingElse) {
  // Covers non-JSON text, trailing text, a non-object page, a missing member or one of the wrong
  // type, and a space without a string url. It also covers duplicate members inside org_webhooks
  // and a later top-level duplicate that is not an object.
  const std::vector<std::string> pages = {
      "",
      "not json",
      "<html>404</html>",
      R"({"org_webhooks": {"spaces": {}}} trailing)",
      "null",
      "[]",
      R"(["org_webhooks"])",
      R"({"slug": "quarn-ruvaz-acme"})",
      R"({"org_webhooks": null})",
      R"({"org_webhooks": []})",
      R"({"org_webhooks": "acme"})",
      R"({"org_webhooks": {"spaces": null}})",
      R"({"org_webhooks": {"org": 7}})",
      R"({"org_webhooks": {"spaces": {"eng": {"description": "no url"}}}})",
      R"({"org_webhooks": {"spaces": {"eng": {"url": null}}}})",
      R"({"org_webhooks": {"spaces": {"eng": "https://chat.example"}}})",
      // Duplicate fields are refused as in the configuration file.
      R"({"org_webhooks": {"org": "a", "org": "b"}})",
      R"({"org_webhooks": {"spaces": {"eng": {"url": "", "description": "x", "description": "y"}}}})",
      // The later of two members counts.
      R"({"org_webhooks": {"spaces": {}}, "org_webhooks": 1})",
  };
  for (const auto& page : pages) EXPECT_FALSE(read_org_webhooks(page).has_value()) << page;
}

TEST(FillUrlsFromLocal, FillsOnlyEmptyUrlsFromSameNamedSpaces) {
  WebhookConfig imported;
  imported.spaces["eng"] = {"", "Engineering"};
  imported.spaces["ops"] = {"https://page/ops", std::nullopt};
  imported.spaces["Lab"] = {"", std::nullopt};
  WebhookConfig local;
  local.spaces["eng"] = {"https://local/eng", "old description"};
  local.spaces["ops"] = {"https://local/ops", std::nullopt};
  local.spaces["lab"] = {"https://local/lab", std::nullopt};

  // Only empty URLs are filled, from a local space with exactly the same name. The imported
  // description is kept, and spaces found only locally are not added, so "lab" stays out.
  fill_urls_from_local(imported, local);
  EXPECT_EQ((SpaceEntry{"https://local/eng", "Engineering"}), imported.spaces.at("eng"));
  EXPECT_EQ((SpaceEntry{"https://page/ops", std::nullopt}), imported.spaces.at("ops"));
  EXPECT_EQ((SpaceEntry{"", std::nullopt}), imported.spaces.at("Lab"));  // names match exactly
  EXPECT_EQ(3u, imported.spaces.size());
  // Counts spaces whose URL is non-empty: eng and ops here.
  EXPECT_EQ(2u, spaces_with_url(imported));
  EXPECT_EQ(0u, spaces_with_url(WebhookConfig{}));
}

}  // namespace
}  // namespace qr
