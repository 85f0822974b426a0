// The configuration file is edited by hand as often as by `setup`. Whatever the reader accepts,
// the writer must put back so that it reads the same again, and the writer must be stable.

#include <cstdint>
#include <string>

#include "config/webhook_config.hpp"
#include "core/text.hpp"
#include "fuzz_check.hpp"

namespace {

bool same(const qr::WebhookConfig& a, const qr::WebhookConfig& b) {
  if (a.org != b.org || a.attribution != b.attribution || a.spaces.size() != b.spaces.size()) return false;
  for (const auto& [name, entry] : a.spaces) {
    const auto other = b.spaces.find(name);
    if (other == b.spaces.end() || !(other->second == entry)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto config = qr::parse_webhook_config(text);
  if (!config) {
    FUZZ_CHECK(config.error().message.find(" at line ") != std::string::npos);
    return 0;
  }
  const std::string written = qr::serialize_webhook_config(*config);
  FUZZ_CHECK(qr::is_valid_utf8(written));
  const auto again = qr::parse_webhook_config(written);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(same(*config, *again));
  FUZZ_CHECK(qr::serialize_webhook_config(*again) == written);
  return 0;
}
