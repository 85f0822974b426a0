#pragma once
// Configuration and identity file texts for tests, written without the program's own writer.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qrtest {

using SpaceList = std::vector<std::pair<std::string, std::string>>;  // name, webhook URL

/// A webhook configuration with these spaces in this order, and the org and template when given.
std::string config_text(const SpaceList& spaces, const std::optional<std::string>& org = std::nullopt,
                        const std::optional<std::string>& attribution = std::nullopt);

}  // namespace qrtest
