#include "config/attribution.hpp"

namespace qr {

namespace {

void replace_all(std::string& text, std::string_view placeholder, const std::string& value) {
  std::size_t pos = 0;
  while ((pos = text.find(placeholder, pos)) != std::string::npos) {
    text.replace(pos, placeholder.size(), value);
    pos += value.size();
  }
}

}  // namespace

AttributionContext attribution_context(const WebhookConfig& config, const Identity& identity) {
  return AttributionContext{
      identity.user.value_or("unknown"),
      config.org ? *config.org : identity.org.value_or("Quarn"),
      identity.repo.value_or(""),
      config.attribution.value_or(std::string(kDefaultAttributionTemplate)),
  };
}

std::string attribution_prefix(const AttributionContext& context, bool with_repo) {
  std::string line = context.template_text;
  replace_all(line, "{user}", context.user);
  replace_all(line, "{org}", context.org);
  replace_all(line, "{repo}", context.repo);
  if (with_repo && !context.repo.empty()) line += " via " + context.repo;
  return line + "  ";
}

std::optional<std::string> install_org(const Identity& identity, const WebhookConfig* config) {
  if (identity.org) return identity.org;
  if (config != nullptr) return config->org;
  return std::nullopt;
}

std::optional<std::string> publish_org(const std::optional<std::string>& org_option,
                                       const WebhookConfig& config) {
  return org_option ? org_option : config.org;
}

}  // namespace qr
