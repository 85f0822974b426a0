#pragma once
// Which values a post is attributed with, and which org each command works for.

#include <optional>
#include <string>

#include "config/identity.hpp"
#include "config/webhook_config.hpp"

namespace qr {

inline constexpr std::string_view kDefaultAttributionTemplate = "*{org} (on behalf of {user})*";

struct AttributionContext {
  std::string user;
  std::string org;
  std::string repo;
  std::string template_text;
};

/// The user, org, repo and template of `send`; the configuration's org wins over the identity's.
AttributionContext attribution_context(const WebhookConfig& config, const Identity& identity);

/// The prefix put in front of a message: the rendered template (with " via <repo>" when asked
/// and the repo is not empty) followed by two spaces.
std::string attribution_prefix(const AttributionContext& context, bool with_repo);

/// The org whose page `install` imports: the identity's, then the configuration's (when it loaded).
std::optional<std::string> install_org(const Identity& identity, const WebhookConfig* config);

/// The org `publish` writes for: the --org value, then the configuration's.
std::optional<std::string> publish_org(const std::optional<std::string>& org_option,
                                       const WebhookConfig& config);

}  // namespace qr
