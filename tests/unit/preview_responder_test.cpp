/*
 * Checks the preview server's request handling. request_target picks the target out of a raw
 * request, and respond chooses one of two prebuilt responses by that target. ok_response and
 * preview_responses build the fixed response head. The tests compare answers by address, so
 * respond must return a reference into the PreviewResponses it is given.
 */
#include "preview/preview_responder.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(PreviewResponder, TargetIsTheSecondWhiteSpaceSeparatedPiece) {
  const struct {
    std::string request;
    std::string target;
  } cases[] = {
      {"GET /preview.html HTTP/1.1\r\nHost: x\r\n\r\n", "/preview.html"},
      {"GET /card.json HTTP/1.1\r\n\r\n", "/card.json"},
      {"  \r\n POST\t\t/x?f=card.json\u3000HTTP/1.0", "/x?f=card.json"},
      {"GET", "/"},
      {"", "/"},
      {" \r\n\r\n", "/"},
      {"GET \xFF\xFE HTTP/1.1", "\uFFFD\uFFFD"},
      {"GET\u00A0/a\u2028b", "/a"},
      {std::string("GET /a\0b HTTP/1.1", 17), std::string("/a\0b", 4)},
  };
  // The request is split on Unicode white space, including tab, no-break, ideographic and
  // line-separator spaces. Fewer than two pieces yields "/", each invalid byte comes back as
  // U+FFFD, and an embedded NUL is kept.
  for (const auto& c : cases) EXPECT_EQ(c.target, request_target(c.request)) << c.request;
}

TEST(PreviewResponder, AnyTargetContainingCardJsonGetsTheCard) {
  const PreviewResponses responses{"PAGE", "CARD"};
  const struct {
    std::string request;
    const std::string* answer;
  } cases[] = {
      {"GET /card.json HTTP/1.1", &responses.card},
      {"GET /x/card.json HTTP/1.1", &responses.card},
      {"GET /?f=card.json HTTP/1.1", &responses.card},
      {"DELETE /card.jsonx", &responses.card},
      {"GET /Card.json HTTP/1.1", &responses.page},
      {"GET / HTTP/1.1", &responses.page},
      {"GET /preview.html HTTP/1.1", &responses.page},
      {"GET /favicon.ico HTTP/1.1", &responses.page},
      {"card.json", &responses.page},  // a single word: the target is "/"
      {"GET HTTP/1.1 card.json", &responses.page},
      {"", &responses.page},
  };
  // The match is a case-sensitive substring test on the target alone. "/card.jsonx" and a query
  // string count, "/Card.json" does not, and "card.json" as a lone word or third piece never
  // reaches the target.
  for (const auto& c : cases) EXPECT_EQ(c.answer, &respond(responses, c.request)) << c.request;
}

TEST(PreviewResponder, ResponsesHaveExactlyTheFixedHeadWithTheLengthInBytes) {
  EXPECT_EQ(
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5\r\n"
      "Access-Control-Allow-Origin: *\r\n\r\na\u2014b",
      ok_response("text/html", "a\u2014b"));

  const auto responses = preview_responses("<p>", "{\"cardsV2\":[]}");
  EXPECT_EQ(
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 3\r\n"
      "Access-Control-Allow-Origin: *\r\n\r\n<p>",
      responses.page);
  // The card goes out as application/json with its 14-byte body, while the page is text/html.
  EXPECT_EQ(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 14\r\n"
      "Access-Control-Allow-Origin: *\r\n\r\n{\"cardsV2\":[]}",
      responses.card);
}

}  // namespace
}  // namespace qr
