#pragma once
// The per-user webhook configuration: records, the file's reading and writing rules.

#include <nlohmann/ordered_map.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "config/located_json.hpp"
#include "core/error.hpp"

namespace qr {

struct SpaceEntry {
  std::string url;  // secret: its query carries the webhook's key and token
  std::optional<std::string> description;

  bool operator==(const SpaceEntry&) const = default;
};

/// Space names to entries. Callers must not rely on its order; it happens to keep the file's.
using SpaceMap = nlohmann::ordered_map<std::string, SpaceEntry>;

struct WebhookConfig {
  std::optional<std::string> org;
  std::optional<std::string> attribution;
  SpaceMap spaces;
};

/// <configuration directory>/ruvaz-webhooks.json
std::string webhooks_path();

/// The configuration file's content; a missing file is the empty configuration.
Result<WebhookConfig> load_webhooks();

/// Replaces the configuration file (0600), creating its directory when needed.
Status save_webhooks(const WebhookConfig& config);

/// Reads JSON text by the configuration file's rules; errors carry their line and column.
Result<WebhookConfig> parse_webhook_config(std::string_view text);

/// Reads `value`, parsed from `text`, by the configuration file's rules.
Result<WebhookConfig> read_webhook_config(std::string_view text, const LocatedValue& value);

/// The configuration as a JSON tree (Json or OrderedJson): org, attribution, then the spaces,
/// each with its url and description.
template <class J>
J webhook_config_tree(const WebhookConfig& config);

/// The configuration as the file holds it, without the final line feed.
std::string serialize_webhook_config(const WebhookConfig& config);

}  // namespace qr
