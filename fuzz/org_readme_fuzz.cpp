// The org page's README shows webhook URLs only masked, and a publish replaces exactly the text
// between its markers, whatever people wrote around them.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "fuzzed_config.hpp"
#include "wiki/org_page.hpp"

namespace {

// After masking, every "key=" and "token=" is followed by "***" and then "&" or the end.
void check_masked(std::string_view masked) {
  for (const std::string_view name : {std::string_view("key="), std::string_view("token=")}) {
    for (auto at = masked.find(name); at != std::string_view::npos; at = masked.find(name, at + 1)) {
      const std::string_view value = masked.substr(at + name.size());
      FUZZ_CHECK(value.starts_with("***"));
      FUZZ_CHECK(value.size() == 3 || value[3] == '&');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const qr::WebhookConfig config = fuzzed::config(input, 160);
  const std::string org = fuzzed::text(input, 32);
  const std::string current = input.ConsumeRemainingBytesAsString();

  for (const auto& [name, entry] : config.spaces) {
    const std::string masked = qr::masked_webhook_url(entry.url);
    check_masked(masked);
    FUZZ_CHECK(qr::masked_webhook_url(masked) == masked);
    const std::string id = qr::space_id(entry.url);
    FUZZ_CHECK(id == "\u2014" || entry.url.find("/spaces/" + id) != std::string::npos);
    FUZZ_CHECK(id.find_first_of("/?#") == std::string::npos);
  }

  const std::string block = qr::org_config_block(config);
  FUZZ_CHECK(block.starts_with(qr::kConfigStartMarker) && block.ends_with(qr::kConfigEndMarker));

  const std::string updated = qr::update_readme(current, org, block);
  const auto start = current.find(qr::kConfigStartMarker);
  const auto end = current.find(qr::kConfigEndMarker);
  if (start != std::string::npos && end != std::string::npos && end > start) {
    const std::string after = current.substr(end + qr::kConfigEndMarker.size());
    FUZZ_CHECK(updated == current.substr(0, start) + block + after);
  } else {
    FUZZ_CHECK(updated == qr::org_readme_full(org, block));
  }
  // Publishing the same configuration again changes nothing, unless a value itself carries a
  // marker's text (values are inserted verbatim).
  if (block.find("<!--", 1) == block.rfind(qr::kConfigEndMarker)) {
    FUZZ_CHECK(qr::update_readme(updated, org, block) == updated);
  }
  return 0;
}
