/*
 * Checks strip_url_queries, which removes query strings from URLs inside error text. Also checks
 * HttpResponse::text, which decodes the body using a byte-order mark, the Content-Type charset or
 * UTF-8.
 */
#include "core/http_client.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

// A query is cut from its '?' to the end of the URL. The URL ends at a space, quote or closing
// parenthesis, and any fragment goes with it. A '?' outside a scheme-prefixed URL stays.
TEST(StripUrlQueries, RemovesEveryUrlQueryAndKeepsTheRest) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Failed to connect to 127.0.0.1 port 1", "Failed to connect to 127.0.0.1 port 1"},
      {"error for https://h/p?key=K&token=T here", "error for https://h/p here"},
      {"'http://h/a?x=1' and (https://g/b?y=2#f)", "'http://h/a' and (https://g/b)"},
      {"https://h/p", "https://h/p"},
      {"at http://h/p?key=K", "at http://h/p"},
      {"a ?b=c without scheme", "a ?b=c without scheme"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, strip_url_queries(c.in)) << c.in;
}

// Builds a 200 response carrying only a body and a content type.
HttpResponse answer(std::string body, std::string content_type) {
  HttpResponse response;
  response.status = 200;
  response.body = std::move(body);
  response.content_type = std::move(content_type);
  return response;
}

TEST(HttpResponseText, DecodesByCharsetWithUtf8AsDefault) {
  EXPECT_EQ("caf\u00e9", answer("caf\xC3\xA9", "").text());
  // The charset parameter may be quoted and may use the latin1 alias. Either way, byte E9 decodes
  // to é.
  EXPECT_EQ("caf\u00e9", answer("caf\xE9", "text/plain; charset=ISO-8859-1").text());
  EXPECT_EQ("caf\u00e9", answer("caf\xE9", "text/plain; charset=\"latin1\"").text());
  EXPECT_EQ("caf\u00e9", answer("caf\xC3\xA9", "application/json; charset=UTF-8").text());
}

TEST(HttpResponseText, AByteOrderMarkWinsAndIsDropped) {
  // A UTF-8, UTF-16LE or UTF-16BE byte-order mark overrides the header's charset and is left out
  // of the text.
  EXPECT_EQ("ok", answer("\xEF\xBB\xBFok", "text/plain; charset=ISO-8859-1").text());
  EXPECT_EQ("ok", answer(std::string("\xFF\xFEo\0k\0", 6), "").text());
  EXPECT_EQ("ok", answer(std::string("\xFE\xFF\0o\0k", 6), "").text());
}

TEST(HttpResponseText, UndecodableBytesBecomeReplacementCharacters) {
  EXPECT_EQ("a\uFFFDb", answer("a\xFF" "b", "").text());
  // An unknown charset name decodes like the UTF-8 default, so the lone FF byte becomes U+FFFD.
  EXPECT_EQ("a\uFFFD", answer("a\xFF", "text/plain; charset=x-no-such-charset").text());
}

}  // namespace
}  // namespace qr
