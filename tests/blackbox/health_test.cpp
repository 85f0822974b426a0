// `health` end to end: one bare GET per space against loopback webhooks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/config_text.hpp"
#include "support/fake_server.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::MatchesRegex;

constexpr const char* kAllGood = "HINT: all spaces reachable \u2014 ready to send\n";
constexpr const char* kCheckUrls = "HINT: check webhook URLs with `quarn-ruvaz setup`\n";

// Each test gets one plain-HTTP fake webhook server and one sandbox; the path of a space's URL
// chooses the status that space gets.
class Health : public ::testing::Test {
 protected:
  // Answers GET /s<code> with that code (and a body where one is allowed).
  FakeServer server{[](const RecordedRequest& request) {
    // A target such as "/s404/x" yields 404: the three characters after "/s" are read as the
    // status.
    const int code = std::stoi(request.target.substr(2, 3));
    // 204 gets an empty body, since that status carries none.
    return Reply{code, code == 204 ? "" : "{\"error\":\"x\"}", "application/json"};
  }};
  Sandbox sandbox;
};

TEST_F(Health, WithoutSpacesSaysSoAndProbesNothing) {
  const auto missing = sandbox.run({"health"});
  EXPECT_EQ(0, missing.exit_code);
  EXPECT_EQ("WARN: no spaces configured\nHINT: run `quarn-ruvaz setup` to add a webhook\n", missing.out);
  EXPECT_EQ("", missing.err);

  // An empty spaces object behaves exactly like having no configuration file.
  sandbox.write_config("{\"spaces\":{}}");
  EXPECT_EQ(missing.out, sandbox.run({"health"}).out);
}

TEST_F(Health, CountsTwoHundredsAndFourHundredAndFourHundredOneAsReachable) {
  const int codes[] = {200, 204, 400, 401};
  SpaceList spaces;
  // Each space is named after the status its URL returns; for example, s401 points at
  // <origin>/s401.
  for (const int code : codes) spaces.emplace_back("s" + std::to_string(code), server.origin() + "/s" + std::to_string(code));
  sandbox.write_config(config_text(spaces));
  const auto result = sandbox.run({"health"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(
      "OK: s200 (reachable)\nOK: s204 (reachable)\nOK: s400 (reachable)\nOK: s401 (reachable)\n" + std::string(kAllGood),
      result.out);
  EXPECT_EQ("", result.err);
}

TEST_F(Health, ReportsEveryOtherStatusAndStillProbesTheRest) {
  // unused_port gives a loopback port with nothing listening, so down fails to connect rather than
  // getting a status. 599 has no standard reason phrase, so its line shows a placeholder.
  sandbox.write_config(config_text({
      {"forbidden", server.origin() + "/s403"},
      {"missing", server.origin() + "/s404"},
      {"method", server.origin() + "/s405"},
      {"down", "http://127.0.0.1:" + std::to_string(unused_port()) + "/s200"},
      {"broken", server.origin() + "/s503"},
      {"odd", server.origin() + "/s599"},
      {"fine", server.origin() + "/s200"},
  }));
  const auto result = sandbox.run({"health"});
  // One failure makes the exit code 1, yet every later space, fine included, is still probed and
  // listed in configuration order.
  EXPECT_EQ(1, result.exit_code);
  EXPECT_THAT(result.out, MatchesRegex("FAIL: forbidden \\(HTTP 403 Forbidden\\)\n"
                                       "FAIL: missing \\(HTTP 404 Not Found\\)\n"
                                       "FAIL: method \\(HTTP 405 Method Not Allowed\\)\n"
                                       "FAIL: down \\(Failed to connect to 127\\.0\\.0\\.1 port [0-9]+[^\n]*\\)\n"
                                       "FAIL: broken \\(HTTP 503 Service Unavailable\\)\n"
                                       "FAIL: odd \\(HTTP 599 <unknown status code>\\)\n"
                                       "OK: fine \\(reachable\\)\n"
                                       "HINT: check webhook URLs with `quarn-ruvaz setup`\n"));
  EXPECT_EQ("", result.err);
}

TEST_F(Health, ProbesTheUrlCutAtTheFirstQuestionMarkWithABareGet) {
  // Everything from the first "?" on, the key and token included, must stay out of the probe.
  sandbox.write_config(config_text({
      {"secret", server.origin() + "/s400/v1/spaces/A/messages?key=k&token=t?x=1"},
      {"plain", server.origin() + "/s200/hook"},
  }));
  const auto result = sandbox.run({"health"});
  EXPECT_EQ(0, result.exit_code);
  const auto requests = server.requests();
  ASSERT_EQ(2u, requests.size());
  // Requests arrive in configuration order, secret first.
  EXPECT_EQ("/s400/v1/spaces/A/messages", requests[0].target);
  EXPECT_EQ("/s200/hook", requests[1].target);
  for (const auto& request : requests) {
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ("", request.body);
    EXPECT_FALSE(request.has_header("User-Agent"));
    EXPECT_FALSE(request.has_header("Content-Type"));
  }
}

TEST_F(Health, AnEmptyUrlFailsAsATransportError) {
  sandbox.write_config(config_text({{"unset", ""}}));
  const auto result = sandbox.run({"health"});
  EXPECT_EQ(1, result.exit_code);
  // An empty URL is reported as a failed space with some transport message, rather than stopping
  // the run.
  EXPECT_THAT(result.out, MatchesRegex("FAIL: unset \\([^\n]+\\)\n" + std::string(kCheckUrls)));
}

TEST_F(Health, AnInvalidConfigurationIsAnErrorReport) {
  // Truncated JSON is an error for the whole command, not a per-space failure, so nothing goes to
  // stdout.
  sandbox.write_config("{\"spaces\":");
  const auto result = sandbox.run({"health"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("", result.out);
  EXPECT_THAT(result.err, MatchesRegex("Error: parsing .*ruvaz-webhooks.json\n\nCaused by:\n    .+\n"));
}

}  // namespace
}  // namespace qrtest
