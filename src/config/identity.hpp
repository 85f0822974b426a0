#pragma once
// The container's read-only description of itself.

#include <optional>
#include <string>
#include <string_view>

namespace qr {

struct Identity {
  std::optional<std::string> user;
  std::optional<std::string> display_name;
  std::optional<std::string> repo;
  std::optional<std::string> org;
};

/// <configuration directory>/quarn-identity.json; never fails: any problem gives an empty identity.
Identity load_identity();

/// Reads identity JSON; a duplicate member, a wrong type or invalid JSON gives an empty identity.
Identity parse_identity(std::string_view text);

}  // namespace qr
