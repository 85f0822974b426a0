/*
 * Checks the wiki client's base-URL override and the request bodies it sends. wiki_base reads
 * QUARN_WIKI_BASE and falls back to the default origin when the variable is unset, empty, only
 * white space or not valid UTF-8. Any other value is used exactly, untrimmed. Bodies are compared
 * in compact form, which lists object members in key order.
 */
#include "wiki/wiki_client.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_env.hpp"
#include "wiki/page_requests.hpp"

namespace qr {
namespace {

using qrtest::ScopedEnv;

TEST(WikiBase, FallsBackToTheDefaultOriginUnlessSetToText) {
  const struct {
    const char* value;
    const char* base;
  } cases[] = {
      {nullptr, "https://wiki.quarn.dev"},
      {"", "https://wiki.quarn.dev"},
      {" \t\u3000", "https://wiki.quarn.dev"},
      {"\xFF", "https://wiki.quarn.dev"},
      {"http://127.0.0.1:1/", "http://127.0.0.1:1/"},
      {" http://w ", " http://w "},
  };
  for (const auto& c : cases) {
    ScopedEnv env("QUARN_WIKI_BASE", c.value);
    EXPECT_EQ(c.base, wiki_base()) << (c.value ? c.value : "<unset>");
  }
}

TEST(WikiDocuments, BodiesListTheirMembersInKeyOrder) {
  // The org name is appended as given, keeping its case and spaces.
  EXPECT_EQ("quarn-ruvaz-Acme Co", page_slug("Acme Co"));
  EXPECT_EQ(
      "{\"brief\":\"acme's Google Chat config for quarn-ruvaz.\",\"install\":{\"binary_name\":"
      "\"quarn-ruvaz-acme\"},\"slug\":\"quarn-ruvaz-acme\",\"title\":\"quarn-ruvaz \u2014 acme Org "
      "Config\",\"type\":\"app\",\"version\":\"1.0.0\"}",
      json_compact(page_creation_document("acme")));
  EXPECT_EQ(
      "{\"files\":[{\"content\":\"{}\\n\",\"path\":\"page.json\"},{\"content\":\"# R\\n\",\"path\":"
      "\"README.md\"}],\"message\":\"Publish org ruvaz config (org_webhooks + masked README)\"}",
      json_compact(files_commit_document("{}\n", "# R\n")));
}

TEST(LenientJson, AcceptsJsonAndRefusesTheRest) {
  EXPECT_EQ(Json({{"a", 1}}), lenient_json(R"({"a": 1})").value());
  // A literal null parses to a present null value, which is distinct from a parse failure.
  EXPECT_TRUE(lenient_json("null").value().is_null());
  // Any input that fails to parse, whether truncated, empty or too deeply nested, yields an empty
  // optional.
  EXPECT_FALSE(lenient_json("{").has_value());
  EXPECT_FALSE(lenient_json("").has_value());
  // Deep enough to exhaust the stack of any recursive reader or writer.
  EXPECT_FALSE(lenient_json(std::string(200000, '[') + std::string(200000, ']')).has_value());
}

}  // namespace
}  // namespace qr
