// Posting and probing over TLS, trusting a CA made for this run through the OpenSSL variables.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/config_text.hpp"
#include "support/fake_server.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class Https : public ::testing::Test {
 protected:
  void SetUp() override {
    // The webhook URL carries a query and the org Acme, which shows up in the posted attribution.
    sandbox.write_config(config_text({{"eng", server.origin() + "/hook?key=k&token=t"}}, "Acme"));
  }

  // The server presents a certificate signed by this run's CA, which the client trusts only when
  // the environment tells it to.
  FakeServer server{test_ca().server_cert, test_ca().server_key,
                    [](const RecordedRequest&) { return Reply{200, "{}", "application/json"}; }};
  Sandbox sandbox;
};

TEST_F(Https, PostsWhenTheCaIsTrustedThroughSslCertFile) {
  const auto result = sandbox.run({"send", "--space", "eng", "hi", "--permission-to-post-given"}, "",
                                  {{"SSL_CERT_FILE", test_ca().ca_cert}});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("OK: posted to space 'eng'\n", result.out);
  EXPECT_EQ("", result.err);
  ASSERT_EQ(1u, server.requests().size());
  // With no user known, the attribution names the user as unknown.
  EXPECT_EQ("{\"text\":\"*Acme (on behalf of unknown)*  hi\"}", server.requests()[0].body);
}

TEST_F(Https, TrustsAHashedDirectoryThroughSslCertDir) {
  const std::string dir = sandbox.root() + "/certs";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(test_ca().ca_cert, dir + "/test-ca.pem");
  // SSL_CERT_DIR lookups find certificates through hash-named links, so the directory must be
  // rehashed or the CA stays invisible.
  ASSERT_EQ(0, std::system(("openssl rehash '" + dir + "' >/dev/null 2>&1").c_str()));
  const auto result = sandbox.run({"health"}, "", {{"SSL_CERT_DIR", dir}});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("OK: eng (reachable)\nHINT: all spaces reachable \u2014 ready to send\n", result.out);
}

TEST_F(Https, AnUntrustedCertificateIsATransportFailure) {
  // Without either variable, this run's CA is not trusted.
  const auto send = sandbox.run({"send", "--space", "eng", "hi", "--permission-to-post-given"});
  EXPECT_EQ(1, send.exit_code);
  EXPECT_EQ("", send.out);
  EXPECT_THAT(send.err, StartsWith("Error: webhook POST failed: "));
  EXPECT_THAT(send.err, HasSubstr("certificate"));

  const auto health = sandbox.run({"health"});
  EXPECT_EQ(1, health.exit_code);
  EXPECT_THAT(health.out, StartsWith("FAIL: eng ("));
  // No request reached the server, so both commands failed during the TLS handshake, before any
  // HTTP was sent.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace qrtest
