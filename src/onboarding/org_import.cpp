/*
 * Reads the org's shared space configuration from its wiki page. fetch_org_config builds the
 * page.json path, fetches it with install's identity and hands the body to read_org_webhooks. Any
 * failure along the way yields nothing rather than an error. fill_urls_from_local and
 * spaces_with_url then let install merge in local URLs and count the spaces still lacking one.
 */
#include "onboarding/org_import.hpp"

#include <algorithm>

#include "config/located_json.hpp"
#include "core/http_client.hpp"
#include "wiki/wiki_client.hpp"

namespace qr {

std::string org_config_path(std::string_view org) { return page_path(page_slug(org)) + "/files/page.json"; }

std::optional<WebhookConfig> read_org_webhooks(std::string_view page_json) {
  const auto document = parse_located_json(page_json);
  // A top-level array or scalar is treated like broken JSON: no configuration.
  if (!document || document->kind != LocatedValue::Kind::Object) return std::nullopt;
  // A repeated member: the later one counts, as for any JSON reader that keeps one.
  const auto& members = document->members;
  const auto member = std::find_if(members.rbegin(), members.rend(),
                                   [](const LocatedMember& m) { return m.key == "org_webhooks"; });
  if (member == members.rend()) return std::nullopt;
  auto config = read_webhook_config(page_json, member->value);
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
    // A URL the page itself carries wins over the local one, and a space known only locally is
    // never added.
    if (!entry.url.empty()) continue;
    if (const auto found = local.spaces.find(name); found != local.spaces.end()) entry.url = found->second.url;
  }
}

std::size_t spaces_with_url(const WebhookConfig& config) {
  return static_cast<std::size_t>(std::count_if(config.spaces.begin(), config.spaces.end(),
                                                [](const auto& space) { return !space.second.url.empty(); }));
}

}  // namespace qr
