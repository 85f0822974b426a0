#include "send/post_webhook.hpp"

#include "core/http_client.hpp"
#include "core/status_text.hpp"

namespace qr {

std::string encode_query_value(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string webhook_request_url(const std::string& webhook_url, const std::optional<std::string>& thread_key) {
  if (!thread_key) return webhook_url;
  // Encoded, so a key holding & = # or a space cannot add, change or cut the webhook's parameters.
  return webhook_url + (webhook_url.find('?') != std::string::npos ? "&" : "?") + "threadKey=" +
         encode_query_value(*thread_key) + "&messageReplyOption=REPLY_MESSAGE_FALLBACK_TO_NEW_THREAD";
}

Status post_webhook(const std::string& webhook_url, std::string_view body,
                    const std::optional<std::string>& thread_key) {
  auto client = HttpClient::create(kPostTimeout);
  if (!client) return make_error("webhook POST failed: " + client.error().message);
  // The URL itself authorises the post, so no header of ours but the type goes with it.
  auto response = client->post(webhook_request_url(webhook_url, thread_key),
                               {{"Content-Type", "application/json; charset=UTF-8"}}, body);
  if (!response) return make_error("webhook POST failed: " + response.error().message);
  if (response->is_success()) return ok_status();
  return make_error("webhook returned HTTP " + status_text(response->status) + ": " + response->text());
}

}  // namespace qr
