// The located reader sits under every JSON file the program reads. It must not crash, must accept
// exactly what the JSON library accepts (but for its depth limit), must read the same values, and
// its positions must lie inside the text.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "config/located_json.hpp"
#include "fuzz_check.hpp"

namespace {

using Kind = qr::LocatedValue::Kind;

void check_offsets(const qr::LocatedValue& value, std::size_t size) {
  FUZZ_CHECK(value.end <= size);
  for (const auto& member : value.members) {
    FUZZ_CHECK(member.key_end <= member.value.end);
    FUZZ_CHECK(member.value.end <= value.end);
    check_offsets(member.value, size);
  }
  for (const auto& item : value.items) {
    FUZZ_CHECK(item.end <= value.end);
    check_offsets(item, size);
  }
}

// The library keeps the last of duplicate members; the located reader keeps them all in order.
void check_same(const qr::LocatedValue& located, const nlohmann::json& value) {
  switch (located.kind) {
    case Kind::Null: FUZZ_CHECK(value.is_null()); return;
    case Kind::Boolean:
      FUZZ_CHECK(value.is_boolean());
      FUZZ_CHECK(located.scalar == (value.get<bool>() ? "true" : "false"));
      return;
    case Kind::Integer:
      FUZZ_CHECK(value.is_number_integer());
      FUZZ_CHECK(located.scalar == value.dump());
      return;
    case Kind::Float: FUZZ_CHECK(value.is_number_float()); return;
    case Kind::String:
      FUZZ_CHECK(value.is_string());
      FUZZ_CHECK(located.scalar == value.get<std::string>());
      return;
    case Kind::Array:
      FUZZ_CHECK(value.is_array());
      FUZZ_CHECK(located.items.size() == value.size());
      for (std::size_t i = 0; i < located.items.size(); ++i) check_same(located.items[i], value[i]);
      return;
    case Kind::Object: {
      FUZZ_CHECK(value.is_object());
      std::map<std::string, const qr::LocatedValue*> last;
      for (const auto& member : located.members) last[member.key] = &member.value;
      FUZZ_CHECK(last.size() == value.size());
      for (const auto& [key, member] : last) {
        FUZZ_CHECK(value.contains(key));
        check_same(*member, value.at(key));
      }
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto located = qr::parse_located_json(text);
  if (!located) {
    const std::string& message = located.error().message;
    FUZZ_CHECK(located.error().causes.empty());
    FUZZ_CHECK(message.find(" at line ") != std::string::npos);
    if (!message.starts_with("recursion limit exceeded")) FUZZ_CHECK(!nlohmann::json::accept(text));
    return 0;
  }
  check_offsets(*located, size);
  check_same(*located, nlohmann::json::parse(text));
  return 0;
}
