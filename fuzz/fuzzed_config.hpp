#pragma once
// Webhook configurations made from fuzzer input, and comparing them as the tool reads them.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "config/webhook_config.hpp"
#include "core/text.hpp"

namespace fuzzed {

// Configuration values are always UTF-8, since they come from JSON.
inline std::string text(FuzzedDataProvider& input, std::size_t max) {
  return qr::utf8_lossy(input.ConsumeRandomLengthString(max));
}

// An optional org and attribution, then up to four spaces, each URL made from at most `url_max`
// input bytes.
inline qr::WebhookConfig config(FuzzedDataProvider& input, std::size_t url_max) {
  qr::WebhookConfig made;
  if (input.ConsumeBool()) made.org = text(input, 32);
  if (input.ConsumeBool()) made.attribution = text(input, 32);
  const int spaces = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < spaces; ++i) {
    const std::string name = text(input, 32);
    qr::SpaceEntry entry{text(input, url_max), std::nullopt};
    if (input.ConsumeBool()) entry.description = text(input, 64);
    made.spaces[name] = std::move(entry);
  }
  return made;
}

// The same spaces, whatever their order: SpaceMap's own == compares in order, and JSON objects
// may come back sorted.
inline bool same_spaces(const qr::SpaceMap& a, const qr::SpaceMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, entry] : a) {
    const auto other = b.find(name);
    if (other == b.end() || !(other->second == entry)) return false;
  }
  return true;
}

}  // namespace fuzzed
