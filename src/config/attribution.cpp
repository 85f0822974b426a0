/*
 * Derives the values a post is attributed with and chooses the org that the install and publish
 * commands work for. attribution_context fills each field the identity lacks with a fallback and
 * takes the template from the configuration. attribution_prefix then renders that context into the
 * text put in front of a message.
 */
#include "config/attribution.hpp"

#include "core/text.hpp"

namespace qr {

AttributionContext attribution_context(const WebhookConfig& config, const Identity& identity) {
  // The configuration's org is tested for presence only, so an org set to the empty text in the
  // configuration still wins over the identity's org.
  return AttributionContext{
      identity.user.value_or("unknown"),
      config.org ? *config.org : identity.org.value_or("Quarn"),
      identity.repo.value_or(""),
      config.attribution.value_or(std::string(kDefaultAttributionTemplate)),
  };
}

std::string attribution_prefix(const AttributionContext& context, bool with_repo) {
  // In this order, so a value holding a later placeholder is replaced again by the later step.
  std::string line = replace_all(context.template_text, "{user}", context.user);
  line = replace_all(line, "{org}", context.org);
  line = replace_all(line, "{repo}", context.repo);
  if (with_repo && !context.repo.empty()) line += " via " + context.repo;
  return line + "  ";
}

std::optional<std::string> install_org(const Identity& identity, const WebhookConfig* config) {
  if (identity.org) return identity.org;
  // The configuration's org may itself be absent, and then nothing is returned.
  if (config != nullptr) return config->org;
  return std::nullopt;
}

std::optional<std::string> publish_org(const std::optional<std::string>& org_option,
                                       const WebhookConfig& config) {
  return org_option ? org_option : config.org;
}

}  // namespace qr
