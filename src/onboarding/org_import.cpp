#include "onboarding/org_import.hpp"

#include <algorithm>

#include "core/http_client.hpp"
#include "core/json.hpp"
#include "wiki/wiki_client.hpp"

namespace qr {

std::string org_config_path(std::string_view org) { return page_path(page_slug(org)) + "/files/page.json"; }

std::optional<WebhookConfig> read_org_webhooks(std::string_view page_json) {
  const auto document = lenient_json(page_json);
  if (!document || !document->is_object()) return std::nullopt;
  const auto member = document->find("org_webhooks");
  if (member == document->end()) return std::nullopt;
  auto config = parse_webhook_config(json_compact(*member));
  if (!config) return std::nullopt;
  return std::move(*config);
}

std::optional<WebhookConfig> fetch_org_config(std::string_view org) {
  auto client = WikiClient::create(wiki_base(), install_identity(wiki_token()));
  if (!client) return std::nullopt;
  const auto body = success_text(client->get(org_config_path(org)));
  if (!body) return std::nullopt;
  return read_org_webhooks(*body);
}

void fill_urls_from_local(WebhookConfig& imported, const WebhookConfig& local) {
  for (auto& [name, entry] : imported.spaces) {
    if (!entry.url.empty()) continue;
    if (const auto found = local.spaces.find(name); found != local.spaces.end()) entry.url = found->second.url;
  }
}

std::size_t spaces_with_url(const WebhookConfig& config) {
  return static_cast<std::size_t>(std::count_if(config.spaces.begin(), config.spaces.end(),
                                                [](const auto& space) { return !space.second.url.empty(); }));
}

}  // namespace qr
