// page.json is the wiki's file and may hold anything; the assembled file must always be a JSON
// object whose org_webhooks `install` reads back as the published configuration.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "config/webhook_config.hpp"
#include "fuzz_check.hpp"
#include "fuzzed_config.hpp"
#include "wiki/org_page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const qr::WebhookConfig published = fuzzed::config(input, 64);
  const std::string org = fuzzed::text(input, 32);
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
  FUZZ_CHECK(fuzzed::same_spaces(published.spaces, imported->spaces));
  FUZZ_CHECK(qr::assemble_page_json(assembled, org, slug, published) == assembled);
  return 0;
}
