/*
 * Checks that preview_page puts the card JSON into the built-in HTML template at its one marker,
 * inside the script element. Fixed page texts and styles stay as they are, and no card text can
 * end the script element early.
 */
#include "preview/preview_page.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/assets.hpp"

namespace qr {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  // Searching again from at + 1 also counts matches that overlap.
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PreviewPage, TheTemplateHasOneInsertionPointOpeningTheScript) {
  const std::string_view page = assets::preview_html;
  EXPECT_EQ(1u, count(page, kCardMarker));
  EXPECT_EQ(1u, count(page, "<script"));
  // The marker must sit right after "var J=" in the only script element, so the card becomes that
  // variable's value.
  EXPECT_THAT(std::string(page), HasSubstr(std::string("<script>var J=") + std::string(kCardMarker) + ";\n"));
}

TEST(PreviewPage, FixedTextsAreThoseOfThePreview) {
  const std::string page = preview_page("{}");
  EXPECT_THAT(page, StartsWith("<!DOCTYPE html>"));
  EXPECT_THAT(page, HasSubstr("<meta charset=\"UTF-8\">"));
  EXPECT_THAT(page, HasSubstr("<title>Google Chat Card Preview (strict Cards v2)</title>"));
  EXPECT_THAT(page, HasSubstr("<div class=\"lbl\">STRICT Cards v2 PREVIEW \u2014 what you see here is "
                              "what Google Chat will render</div>"));
  EXPECT_THAT(page, HasSubstr("<div class=\"msg\" id=\"m\"></div>"));
  EXPECT_EQ(1u, count(page, "<style>"));
  EXPECT_THAT(page, HasSubstr("body{background:#202124;color:#e8eaed;font-family:'Google Sans',Roboto,"
                              "Arial,sans-serif;font-size:14px;padding:24px;display:flex;"
                              "justify-content:center}"));
  EXPECT_THAT(page, HasSubstr(".bl a:hover{background:rgba(138,180,248,.1)}"));
}

TEST(PreviewPage, CardWithoutLessThanSignsIsInsertedByteForByte) {
  // Only "<" is rewritten, so ">", "&", escapes, surrounding white space and U+2028 pass through
  // unchanged.
  const std::string card = "\n\n  {\"cardsV2\": [ {\"card\": {\"header\": {\"title\": \"a > b & \\u00e9 \u2028\"}}} ]}\n";
  EXPECT_THAT(preview_page(card), HasSubstr("<script>var J=" + card + ";\n"));
}

TEST(PreviewPage, NoCardCanCloseTheScriptElement) {
  const std::string page =
      preview_page(R"({"cardsV2":"</script><script>alert(1)</script><!--<b>"})");
  EXPECT_THAT(page, HasSubstr(R"(var J={"cardsV2":"\u003c/script>\u003cscript>alert(1)\u003c/script>)"
                              R"(\u003c!--\u003cb>"};)"));
  // The only closing tag left is the template's own.
  EXPECT_EQ(1u, count(page, "</script>"));
  EXPECT_EQ(1u, count(page, "<script"));
}

}  // namespace
}  // namespace qr
