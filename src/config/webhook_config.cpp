/*
 * Reads, writes and serializes the per-user webhook file. Loading reads the text, parses it with
 * parse_located_json and maps the tree through read_webhook_config, wrapping any error with the
 * path. Saving renders the configuration through webhook_config_tree as ordered JSON and replaces
 * the file. Only org, attribution and spaces are read at the top level, and only url and
 * description in each space; other keys are skipped.
 */
#include "config/webhook_config.hpp"

#include <sys/stat.h>

#include <set>

#include "config/located_json.hpp"
#include "core/env.hpp"
#include "core/files.hpp"
#include "core/json.hpp"
#include "core/text.hpp"

namespace qr {

namespace {

constexpr std::string_view kFileName = "ruvaz-webhooks.json";

// The error points just past the repeated key.
Error duplicate_field(std::string_view text, const LocatedMember& member) {
  return error_at(text, member.key_end, "duplicate field `" + member.key + "`");
}

// A description may be null or absent, but url must be a string that is present.
Result<SpaceEntry> read_space_entry(std::string_view text, const LocatedValue& value) {
  if (value.kind != LocatedValue::Kind::Object) return invalid_type(text, value, "struct SpaceEntry");
  std::optional<std::string> url;
  SpaceEntry entry;
  std::set<std::string_view> seen;
  for (const auto& member : value.members) {
    // Unknown keys are skipped before the duplicate check, so they may repeat freely.
    if (member.key != "url" && member.key != "description") continue;
    if (!seen.insert(member.key).second) return duplicate_field(text, member);
    auto field = optional_string(text, member.value);
    if (!field) return field.error();
    if (member.key == "description") {
      entry.description = std::move(*field);
    } else if (member.value.kind == LocatedValue::Kind::Null) {
      return invalid_type(text, member.value, "a string");
    } else {
      url = std::move(*field);
    }
  }
  // The missing-field error points at the end of the space's object.
  if (!url) return error_at(text, value.end, "missing field `url`");
  entry.url = std::move(*url);
  return entry;
}

}  // namespace

std::string webhooks_path() { return join_path(config_dir(), std::string(kFileName)); }

Result<WebhookConfig> parse_webhook_config(std::string_view text) {
  auto document = parse_located_json(text);
  if (!document) return document.error();
  return read_webhook_config(text, *document);
}

Result<WebhookConfig> read_webhook_config(std::string_view text, const LocatedValue& root) {
  if (root.kind != LocatedValue::Kind::Object) return invalid_type(text, root, "struct WebhookConfig");

  WebhookConfig config;
  std::set<std::string_view> seen;
  for (const auto& member : root.members) {
    // Unknown top-level keys are skipped before the duplicate check.
    if (member.key != "org" && member.key != "attribution" && member.key != "spaces") continue;
    if (!seen.insert(member.key).second) return duplicate_field(text, member);
    if (member.key == "spaces") {
      if (member.value.kind != LocatedValue::Kind::Object) return invalid_type(text, member.value, "a map");
      for (const auto& space : member.value.members) {
        auto entry = read_space_entry(text, space.value);
        if (!entry) return entry.error();
        // Assigning through operator[] on the ordered map also keeps the position of the first
        // occurrence.
        config.spaces[space.key] = std::move(*entry);  // a repeated name: the later entry wins
      }
      continue;
    }
    // A null org or attribution leaves that field absent.
    auto field = optional_string(text, member.value);
    if (!field) return field.error();
    (member.key == "org" ? config.org : config.attribution) = std::move(*field);
  }
  return config;
}

template <class J>
J webhook_config_tree(const WebhookConfig& config) {
  // An absent value is written as null rather than dropped, so every key always appears in the
  // output.
  const auto optional_text = [](const std::optional<std::string>& value) { return value ? J(*value) : J(nullptr); };
  J spaces = J::object();
  for (const auto& [name, entry] : config.spaces) {
    J record = J::object();
    record["url"] = entry.url;
    record["description"] = optional_text(entry.description);
    spaces[name] = std::move(record);
  }
  J document = J::object();
  document["org"] = optional_text(config.org);
  document["attribution"] = optional_text(config.attribution);
  document["spaces"] = std::move(spaces);
  return document;
}

// The template is defined in this file, so the two tree types used elsewhere are instantiated
// here.
template Json webhook_config_tree<Json>(const WebhookConfig&);
template OrderedJson webhook_config_tree<OrderedJson>(const WebhookConfig&);

std::string serialize_webhook_config(const WebhookConfig& config) {
  // OrderedJson keeps insertion order: org, attribution, then spaces.
  return json_pretty(webhook_config_tree<OrderedJson>(config));
}

Result<WebhookConfig> load_webhooks() {
  const std::string path = webhooks_path();
  struct stat st {};
  // Any failure of stat, not just a missing file, yields the empty configuration rather than an
  // error.
  if (::stat(path.c_str(), &st) != 0) return WebhookConfig{};
  auto text = read_text_file(path);
  // The path may hold bytes that are not UTF-8, so it is converted lossily for the message.
  if (!text) return wrap_error("reading " + utf8_lossy(path), std::move(text.error()));
  auto config = parse_webhook_config(*text);
  if (!config) return wrap_error("parsing " + utf8_lossy(path), std::move(config.error()));
  return config;
}

Status save_webhooks(const WebhookConfig& config) {
  // The directory is created before the file is replaced, and a failure there is returned without
  // writing.
  if (auto made = create_dirs(config_dir()); !made) return made;
  return replace_file_private(webhooks_path(), serialize_webhook_config(config) + "\n");
}

}  // namespace qr
