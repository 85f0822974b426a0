#pragma once
// The org's shared configuration, read from the page.json of its wiki page.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "config/webhook_config.hpp"

namespace qr {

/// /api/v1/pages/quarn-ruvaz-<org>/files/page.json, with the org encoded inside its path segment.
std::string org_config_path(std::string_view org);

/// The `org_webhooks` member of a page.json text, read by the configuration file's rules;
/// nothing when the text is not JSON, lacks the member, or the member is no configuration.
std::optional<WebhookConfig> read_org_webhooks(std::string_view page_json);

/// Fetches the org's page.json from the wiki with install's identity; nothing on any failure.
std::optional<WebhookConfig> fetch_org_config(std::string_view org);

/// Gives every imported space without a URL the URL of the local space of the same name.
void fill_urls_from_local(WebhookConfig& imported, const WebhookConfig& local);

/// The number of spaces whose URL is not empty.
std::size_t spaces_with_url(const WebhookConfig& config);

}  // namespace qr
