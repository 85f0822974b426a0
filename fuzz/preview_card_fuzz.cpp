// A card file passes the preview's check exactly when it is one JSON object with a `cardsV2`
// member; the page built from it holds the card so that the script reads the same value and no
// card text can close the script element.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_check.hpp"
#include "preview/card_validation.hpp"
#include "preview/preview_page.hpp"

namespace {

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qr::Status valid = qr::validate_card(text);
  if (!valid) {
    const std::string& message = valid.error().message;
    FUZZ_CHECK(message == "card file is not valid JSON" || message == "card JSON must have a top-level 'cardsV2' array");
    if (message != "card file is not valid JSON") {
      const auto parsed = nlohmann::json::parse(text);
      FUZZ_CHECK(!parsed.is_object() || !parsed.contains("cardsV2"));
    } else if (!valid.error().causes.at(0).starts_with("recursion limit exceeded")) {
      FUZZ_CHECK(!nlohmann::json::accept(text));
    }
    return 0;
  }
  const auto card = nlohmann::json::parse(text);
  FUZZ_CHECK(card.is_object() && card.contains("cardsV2"));

  const std::string empty_page = qr::preview_page("");
  const std::string page = qr::preview_page(text);
  const std::size_t start = empty_page.find("var J=") + 6;
  const std::size_t after = empty_page.size() - start;  // the template's text behind the card
  FUZZ_CHECK(page.size() >= empty_page.size());
  FUZZ_CHECK(page.compare(0, start, empty_page, 0, start) == 0);
  FUZZ_CHECK(page.compare(page.size() - after, after, empty_page, start, after) == 0);

  const std::string inserted = page.substr(start, page.size() - empty_page.size());
  FUZZ_CHECK(inserted.find('<') == std::string::npos);
  FUZZ_CHECK(nlohmann::json::parse(inserted) == card);
  FUZZ_CHECK(count(page, "</script") == count(empty_page, "</script"));
  return 0;
}
