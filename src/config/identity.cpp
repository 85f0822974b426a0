/*
 * Reads the container's identity file into four optional fields, all or nothing. An unreadable
 * file, invalid JSON, a root that is not an object, a known member that is neither a string nor
 * null, or a repeated known member gives an empty Identity. Unknown members are ignored.
 */
#include "config/identity.hpp"

#include <set>

#include "config/located_json.hpp"
#include "core/env.hpp"
#include "core/files.hpp"

namespace qr {

Identity parse_identity(std::string_view text) {
  auto document = parse_located_json(text);
  if (!document || document->kind != LocatedValue::Kind::Object) return {};
  Identity identity;
  // Maps each known key to the field it fills, so that one loop reads all four keys.
  const std::pair<std::string_view, std::optional<std::string>*> fields[] = {
      {"user", &identity.user},
      {"display_name", &identity.display_name},
      {"repo", &identity.repo},
      {"org", &identity.org},
  };
  std::set<std::string_view> seen;
  for (const auto& member : document->members) {
    for (const auto& [name, target] : fields) {
      if (member.key != name) continue;
      auto value = optional_string(text, member.value);
      // A null member leaves its field empty but still counts as seen, so a later member with the
      // same key, null or not, discards the whole identity.
      if (!value || !seen.insert(name).second) return {};  // the whole file is then unusable
      *target = std::move(*value);
    }
  }
  return identity;
}

Identity load_identity() {
  auto text = read_text_file(join_path(config_dir(), "quarn-identity.json"));
  if (!text) return {};
  return parse_identity(*text);
}

}  // namespace qr
