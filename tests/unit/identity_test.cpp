/*
 * Checks that parse_identity reads user, display_name, repo and org from a JSON object, and that
 * any fault yields an identity with every member absent.
 */
#include "config/identity.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(ParseIdentity, ReadsTheFourMembersAndIgnoresOthers) {
  const Identity identity = parse_identity(
      R"({"user":"u1","display_name":"User One","repo":"r","org":"acme","container":"c-7"})");
  EXPECT_EQ("u1", identity.user);
  EXPECT_EQ("User One", identity.display_name);
  EXPECT_EQ("r", identity.repo);
  EXPECT_EQ("acme", identity.org);
}

TEST(ParseIdentity, NullAndMissingMembersAreAbsentAndEmptyIsPresent) {
  // JSON null counts as missing, while an empty string is kept as present. White space around the
  // object is accepted.
  const Identity identity = parse_identity(" {\"user\":null,\"repo\":\"\"}\n");
  EXPECT_FALSE(identity.user);
  EXPECT_EQ("", identity.repo);
  EXPECT_FALSE(identity.org);
}

// A wrong type, a duplicate key (even one whose value is null), a trailing comma, a non-object,
// trailing text or empty input gives no partial result.
TEST(ParseIdentity, AnyFaultMakesTheWholeFileEmpty) {
  const char* unusable[] = {
      R"({"user":"u1","org":42})",
      R"({"user":"u1","user":"u2"})",
      R"({"user":"u1","user":null})",
      R"({"user":"u1",})",
      R"(["user"])",
      R"({"user":"u1"} x)",
      "",
  };
  for (const char* text : unusable) {
    const Identity identity = parse_identity(text);
    EXPECT_FALSE(identity.user || identity.display_name || identity.repo || identity.org) << text;
  }
}

}  // namespace
}  // namespace qr
