/*
 * Builds the indented JSON text of a webhook configuration; ordered_json keeps keys in insertion
 * order, so org and attribution come before spaces.
 */
#include "support/config_text.hpp"

#include <nlohmann/json.hpp>

namespace qrtest {

std::string config_text(const SpaceList& spaces, const std::optional<std::string>& org,
                        const std::optional<std::string>& attribution) {
  nlohmann::ordered_json config = nlohmann::ordered_json::object();
  if (org) config["org"] = *org;
  if (attribution) config["attribution"] = *attribution;
  config["spaces"] = nlohmann::ordered_json::object();
  // Each space gets a null description; a repeated name replaces the earlier URL but keeps its
  // first position.
  for (const auto& [name, url] : spaces) config["spaces"][name] = {{"url", url}, {"description", nullptr}};
  return config.dump(2);
}

}  // namespace qrtest
