/*
 * Checks reading and writing of the webhook configuration: an optional org and attribution and a
 * map of named spaces, each with a required url and an optional description. Reader faults end in
 * a line and column. The writer emits a fixed two-space indented layout with every field present
 * and null when unset. A serialized configuration reads back equal.
 */
#include "config/webhook_config.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

struct BadFile {
  const char* text;
  const char* message;
};

TEST(WebhookConfigReader, ReportsEachFaultWithItsPosition) {
  // Columns count characters consumed when the fault is noticed. "missing field" therefore points
  // at the closing brace of its object, column 39, and a duplicate at the closing quote of the
  // repeated key. Empty input is at column 0.
  const BadFile cases[] = {
      {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
      {"{\"spaces\": {\"eng\": {\"description\": \"d\"}}}", "missing field `url` at line 1 column 39"},
      {"{\n  \"org\": \"a\",\n  \"org\": \"b\"\n}", "duplicate field `org` at line 3 column 7"},
      {"{\"spaces\": {\"eng\": {\"url\": \"u\", \"url\": \"v\"}}}", "duplicate field `url` at line 1 column 37"},
      {"{\"org\": 5}", "invalid type: integer `5`, expected a string at line 1 column 10"},
      {"{\"spaces\": null}", "invalid type: null, expected a map at line 1 column 15"},
      {"{\"spaces\": {\"eng\": \"u\"}}", "invalid type: string \"u\", expected struct SpaceEntry at line 1 column 22"},
      {"{\"spaces\": {\"eng\": {\"url\": null}}}", "invalid type: null, expected a string at line 1 column 31"},
      {"[]", "invalid type: sequence, expected struct WebhookConfig at line 1 column 2"},
      {"{} {}", "syntax error while parsing value - unexpected '{'; expected end of input at line 1 column 4"},
  };
  for (const auto& c : cases) {
    auto config = parse_webhook_config(c.text);
    ASSERT_FALSE(config.ok()) << c.text;
    EXPECT_EQ(c.message, config.error().message) << c.text;
  }
}

TEST(WebhookConfigReader, AcceptsNullsUnknownMembersAndRepeatedSpaces) {
  // Null means absent for the optional fields, and unknown members are skipped however deeply
  // nested. Duplicate struct fields are errors, but a repeated space name is not; the later entry
  // replaces the earlier one.
  auto config = parse_webhook_config(R"({
    "comment": {"nested": [1, 2, {"x": null}]},
    "org": null,
    "attribution": "*{org}*",
    "spaces": {
      "eng": {"url": "first", "description": null, "extra": true},
      "ops": {"url": "", "description": "Ops"},
      "eng": {"url": "second"}
    }
  })");
  ASSERT_TRUE(config.ok()) << config.error().message;
  EXPECT_FALSE(config->org.has_value());
  EXPECT_EQ("*{org}*", config->attribution.value());
  ASSERT_EQ(2u, config->spaces.size());
  EXPECT_EQ("second", config->spaces.at("eng").url);
  EXPECT_FALSE(config->spaces.at("eng").description.has_value());
  EXPECT_EQ("Ops", config->spaces.at("ops").description.value());
}

TEST(WebhookConfigReader, EmptyObjectIsTheEmptyConfiguration) {
  // White space around the single top-level value is allowed.
  auto config = parse_webhook_config(" {}\n");
  ASSERT_TRUE(config.ok());
  EXPECT_FALSE(config->org.has_value());
  EXPECT_FALSE(config->attribution.has_value());
  EXPECT_TRUE(config->spaces.empty());
}

TEST(WebhookConfigWriter, WritesTheDocumentedLayout) {
  WebhookConfig config;
  config.org = "acme";
  config.spaces["eng"] = SpaceEntry{"U", std::nullopt};
  // Members come out as org, attribution, spaces, with no trailing line feed; save_webhooks adds
  // that.
  EXPECT_EQ(
      "{\n"
      "  \"org\": \"acme\",\n"
      "  \"attribution\": null,\n"
      "  \"spaces\": {\n"
      "    \"eng\": {\n"
      "      \"url\": \"U\",\n"
      "      \"description\": null\n"
      "    }\n"
      "  }\n"
      "}",
      serialize_webhook_config(config));
}

TEST(WebhookConfigWriter, EmptyConfigurationAndEscapes) {
  EXPECT_EQ("{\n  \"org\": null,\n  \"attribution\": null,\n  \"spaces\": {}\n}", serialize_webhook_config({}));

  WebhookConfig config;
  config.attribution = "q\"b\\s\n\r\t\b\f\x01 caf\u00e9 \u4e2d";
  EXPECT_EQ(
      "{\n  \"org\": null,\n  \"attribution\": \"q\\\"b\\\\s\\n\\r\\t\\b\\f\\u0001 caf\u00e9 \u4e2d\",\n"
      "  \"spaces\": {}\n}",
      serialize_webhook_config(config));
}

TEST(WebhookConfigWriter, RoundTripsThroughTheReader) {
  WebhookConfig config;
  // An empty org and an empty url must survive as empty strings, distinct from null.
  config.org = "";
  config.attribution = "*{user}*";
  config.spaces["b"] = SpaceEntry{"https://x/v1/spaces/B/messages?key=k&token=t", "B space"};
  config.spaces["a"] = SpaceEntry{"", std::nullopt};
  auto back = parse_webhook_config(serialize_webhook_config(config));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(config.org, back->org);
  EXPECT_EQ(config.attribution, back->attribution);
  EXPECT_EQ(config.spaces, back->spaces);
}

}  // namespace
}  // namespace qr
