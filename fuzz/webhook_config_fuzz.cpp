// The configuration file is edited by hand as often as by `setup`. Whatever the reader accepts,
// the writer must put back so that it reads the same again, and the writer must be stable.

#include <cstdint>
#include <string>

#include "config/webhook_config.hpp"
#include "core/text.hpp"
#include "fuzz_check.hpp"
#include "fuzzed_config.hpp"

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
  FUZZ_CHECK(config->org == again->org && config->attribution == again->attribution);
  FUZZ_CHECK(fuzzed::same_spaces(config->spaces, again->spaces));
  FUZZ_CHECK(qr::serialize_webhook_config(*again) == written);
  return 0;
}
