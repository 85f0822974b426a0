/*
 * Checks percent_encode, and webhook_request_url, which adds an encoded threadKey and the reply
 * option to a webhook URL.
 */
#include "send/post_webhook.hpp"

#include <gtest/gtest.h>

#include "core/text.hpp"

namespace qr {
namespace {

// Always follows the threadKey parameter whenever a key is given.
constexpr const char* kReply = "&messageReplyOption=REPLY_MESSAGE_FALLBACK_TO_NEW_THREAD";

// Only the RFC 3986 unreserved characters pass through. Every other byte is encoded in upper-case
// hex, so é becomes its two UTF-8 bytes %C3%A9.
TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"deploy-42", "deploy-42"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a&b=c#d", "a%26b%3Dc%23d"},
      {"x+y/z?%", "x%2By%2Fz%3F%25"},
      {"\u00e9", "%C3%A9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, percent_encode(c.in)) << c.in;
}

TEST(WebhookRequestUrl, AppendsTheThreadParametersAfterTheWebhooksOwnQuery) {
  const std::string hook = "https://chat.example/v1/spaces/AAA/messages?key=K&token=T";
  // Without a key the URL is returned unchanged.
  EXPECT_EQ(hook, webhook_request_url(hook, std::nullopt));
  EXPECT_EQ(hook + "&threadKey=deploy-42" + kReply, webhook_request_url(hook, "deploy-42"));
  // The separator is "&" when the webhook URL already has a query and "?" when it has none.
  EXPECT_EQ("https://chat.example/hook?threadKey=deploy-42" + std::string(kReply),
            webhook_request_url("https://chat.example/hook", "deploy-42"));
  // An empty key given on the command line is still a key.
  EXPECT_EQ(hook + "&threadKey=" + kReply, webhook_request_url(hook, ""));
}

TEST(WebhookRequestUrl, AKeyCannotAddOrCutParameters) {
  const std::string hook = "https://chat.example/hook?key=K&token=T";
  // "&", "=" and "#" in the key are encoded, so the key stays one parameter value and adds no
  // fragment.
  EXPECT_EQ(hook + "&threadKey=x%26token%3Devil%23" + kReply, webhook_request_url(hook, "x&token=evil#"));
}

}  // namespace
}  // namespace qr
