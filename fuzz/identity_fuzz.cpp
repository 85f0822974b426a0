// The identity file is the container's, not ours: any content must give either its four string
// members or nothing at all, never a crash and never half a file.

#include <cstdint>
#include <optional>
#include <string>

#include "config/identity.hpp"
#include "config/located_json.hpp"
#include "fuzz_check.hpp"

namespace {

using Kind = qr::LocatedValue::Kind;

// True when parse_identity gave back nothing at all, meaning none of the four optional members is
// set.
bool empty(const qr::Identity& identity) {
  return !identity.user && !identity.display_name && !identity.repo && !identity.org;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qr::Identity identity = qr::parse_identity(text);
  const auto document = qr::parse_located_json(text);
  // Text that is not JSON, or JSON whose top level is not an object, must give an empty identity.
  if (!document || document->kind != Kind::Object) {
    FUZZ_CHECK(empty(identity));
    return 0;
  }
  const std::pair<std::string_view, const std::optional<std::string>*> fields[] = {
      {"user", &identity.user},
      {"display_name", &identity.display_name},
      {"repo", &identity.repo},
      {"org", &identity.org},
  };
  // The file is usable only when each of the four keys appears at most once and holds a string or
  // null wherever it appears. A number, array or object, or a repeated key, must empty the whole
  // identity.
  bool usable = true;
  for (const auto& [name, field] : fields) {
    int count = 0;
    for (const auto& member : document->members) {
      if (member.key != name) continue;
      ++count;
      usable = usable && (member.value.kind == Kind::String || member.value.kind == Kind::Null);
    }
    usable = usable && count <= 1;
  }
  if (!usable) {
    FUZZ_CHECK(empty(identity));
    return 0;
  }
  // For a usable file, each member must equal the key's string, or be unset when the key is absent
  // or null. For example, {"user":"a","org":null} gives user "a" and no org.
  for (const auto& [name, field] : fields) {
    std::optional<std::string> expected;
    for (const auto& member : document->members) {
      if (member.key == name && member.value.kind == Kind::String) expected = member.value.scalar;
    }
    FUZZ_CHECK(*field == expected);
  }
  return 0;
}
