// page.json is the wiki's file and may hold anything; the assembled file must always be a JSON
// object whose org_webhooks `install` reads back as the published configuration.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "config/webhook_config.hpp"
#include "core/text.hpp"
#include "fuzz_check.hpp"
#include "wiki/org_page.hpp"

namespace {

std::string text(FuzzedDataProvider& input, std::size_t max) {
  return qr::utf8_lossy(input.ConsumeRandomLengthString(max));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  qr::WebhookConfig published;
  if (input.ConsumeBool()) published.org = text(input, 32);
  if (input.ConsumeBool()) published.attribution = text(input, 32);
  const int spaces = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < spaces; ++i) {
    const std::string name = text(input, 32);
    qr::SpaceEntry entry{text(input, 64), std::nullopt};
    if (input.ConsumeBool()) entry.description = text(input, 64);
    published.spaces[name] = std::move(entry);
  }
  const std::string org = text(input, 32);
  const std::string slug = "quarn-ruvaz-" + org;
  std::optional<std::string> current;
  if (input.ConsumeBool()) current = input.ConsumeRemainingBytesAsString();

  const std::string assembled = qr::assemble_page_json(current, org, slug, published);
  FUZZ_CHECK(assembled.ends_with("}\n"));
  const auto document = nlohmann::json::parse(assembled);
  FUZZ_CHECK(document.is_object());
  FUZZ_CHECK(document.at("visibility") == "private");

  const auto imported = qr::parse_webhook_config(document.at("org_webhooks").dump());
  FUZZ_CHECK(imported.ok());
  FUZZ_CHECK(imported->org == published.org && imported->attribution == published.attribution);
  FUZZ_CHECK(imported->spaces.size() == published.spaces.size());
  for (const auto& [name, entry] : published.spaces) {
    const auto found = imported->spaces.find(name);
    FUZZ_CHECK(found != imported->spaces.end() && found->second == entry);
  }
  FUZZ_CHECK(qr::assemble_page_json(assembled, org, slug, published) == assembled);
  return 0;
}
