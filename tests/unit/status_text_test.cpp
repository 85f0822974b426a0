/*
 * Checks status_text, which formats an HTTP status code as the number and its reason phrase. 413
 * and 422 use the current registry names. Any code with no known phrase, even inside a valid
 * class, gets "<unknown status code>".
 */
#include "core/status_text.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(StatusText, UsesTheRegisteredReasonPhrases) {
  const std::pair<long, const char*> cases[] = {
      {200, "200 OK"},
      {204, "204 No Content"},
      {400, "400 Bad Request"},
      {401, "401 Unauthorized"},
      {403, "403 Forbidden"},
      {404, "404 Not Found"},
      {413, "413 Content Too Large"},
      {422, "422 Unprocessable Content"},
      {429, "429 Too Many Requests"},
      {500, "500 Internal Server Error"},
      {503, "503 Service Unavailable"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(text, status_text(code)) << code;
}

TEST(StatusText, MarksCodesWithoutAPhrase) {
  EXPECT_EQ("299 <unknown status code>", status_text(299));
  EXPECT_EQ("418 <unknown status code>", status_text(418));
  EXPECT_EQ("599 <unknown status code>", status_text(599));
}

}  // namespace
}  // namespace qr
