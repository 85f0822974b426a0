#include "send/post_webhook.hpp"

#include "core/http_client.hpp"
#include "core/status_text.hpp"
#include "core/text.hpp"

namespace qr {

std::string webhook_request_url(const std::string& webhook_url, const std::optional<std::string>& thread_key) {
  if (!thread_key) return webhook_url;
  // Encoded, so a key holding & = # or a space cannot add, change or cut the webhook's parameters.
  return webhook_url + (webhook_url.find('?') != std::string::npos ? "&" : "?") + "threadKey=" +
         percent_encode(*thread_key) + "&messageReplyOption=REPLY_MESSAGE_FALLBACK_TO_NEW_THREAD";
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
  return make_error("webhook returned HTTP " + status_text(response->status) + ": " + response->text().value_or(""));
}

}  // namespace qr
