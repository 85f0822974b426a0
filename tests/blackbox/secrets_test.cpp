// No output line of send or health may show a webhook URL's key or token, whatever fails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/config_text.hpp"
#include "support/fake_server.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Both values are planted in the query of every configured webhook URL, so any output that echoes
// a URL, even in part, contains one of them.
constexpr const char* kKey = "KEY-5ecr3t";
constexpr const char* kToken = "TOKEN-5ecr3t";

// Checks both streams for both values; `what` labels the failing case in the test log.
void expect_no_secret(const RunResult& result, const std::string& what) {
  for (const char* secret : {kKey, kToken}) {
    EXPECT_THAT(result.out, Not(HasSubstr(secret))) << what;
    EXPECT_THAT(result.err, Not(HasSubstr(secret))) << what;
  }
}

class Secrets : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string query = std::string("?key=") + kKey + "&token=" + kToken;
    // Nothing is expected to listen on this port, so posts to it fail when connecting.
    const std::string down = "127.0.0.1:" + std::to_string(unused_port());
    // Each entry fails at a different stage: a refused connection, a TLS server whose certificate
    // comes from the test CA, plain HTTP sent to that TLS port, an HTTP 404 answer, a port above
    // 65535, an unclosed IPv6 bracket, a space in the host, no scheme, a query alone, and the ftp
    // and file schemes.
    spaces = {
        {"refused", "http://" + down + "/v1/spaces/A/messages" + query},
        {"untrusted", tls.origin() + "/v1/spaces/A/messages" + query},
        {"plain-to-tls", "http://127.0.0.1:" + std::to_string(tls.port()) + "/hook" + query},
        {"rejected", http.origin() + "/v1/spaces/A/messages" + query},
        {"bad-port", "http://127.0.0.1:99999/hook" + query},
        {"bad-host", "http://[::1/hook" + query},
        {"spaces", "http://exa mple.test/hook" + query},
        {"no-scheme", down + "/hook" + query},
        {"only-query", query},
        {"other-protocol", "ftp://" + down + "/hook" + query},
        {"local-file", "file:///etc/hostname" + query},
    };
    sandbox.write_config(config_text(spaces));
  }

  // Every request gets 404 with a JSON body, which is what the "rejected" space runs into.
  FakeServer http{[](const RecordedRequest&) { return Reply{404, "{\"error\":\"not found\"}", "application/json"}; }};
  FakeServer tls{test_ca().server_cert, test_ca().server_key};
  Sandbox sandbox;
  SpaceList spaces;
};

TEST_F(Secrets, NoFailedPostShowsThem) {
  for (const auto& [name, url] : spaces) {
    // The permission flag takes send past its preview stop, so each URL reaches the post attempt.
    const auto result = sandbox.run({"send", "--space", name, "hi", "--thread", "t", "--permission-to-post-given"});
    EXPECT_EQ(1, result.exit_code) << name << ": " << result.out;
    EXPECT_EQ("", result.out) << name;
    expect_no_secret(result, name);
  }
}

TEST_F(Secrets, NoStopBeforeThePostShowsThem) {
  // The dry run, the missing-permission preview and the unknown space "nowhere" all end before any
  // request is made.
  expect_no_secret(sandbox.run({"send", "--space", "refused", "hi", "--dry-run"}), "dry run");
  expect_no_secret(sandbox.run({"send", "--space", "refused", "hi"}), "permission stop");
  expect_no_secret(sandbox.run({"send", "--space", "nowhere", "hi"}), "not configured");
}

TEST_F(Secrets, NoFailedProbeShowsThem) {
  const auto result = sandbox.run({"health"});
  EXPECT_EQ(1, result.exit_code);
  // Expects one line per configured space plus one more, so 12 newlines for these 11 spaces.
  EXPECT_EQ(static_cast<long>(spaces.size()) + 1, std::count(result.out.begin(), result.out.end(), '\n')) << result.out;
  expect_no_secret(result, "health");
}

}  // namespace
}  // namespace qrtest
