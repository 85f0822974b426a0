/*
 * Checks webview_page_url, which puts the port in place of every "{{port}}" in the base and
 * appends "preview.html" with no slash added.
 */
#include "preview/webview_launch.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(WebviewPageUrl, ThePortFillsEveryPlaceholderAndThePageNameFollows) {
  const struct {
    std::string base;
    unsigned port;
    std::string url;
  } cases[] = {
      {"https://ws.example/proxy/{{port}}/", 9199, "https://ws.example/proxy/9199/preview.html"},
      {"http://{{port}}.x/{{port}}/", 0, "http://0.x/0/preview.html"},
      {"https://ws.example/fixed/", 8080, "https://ws.example/fixed/preview.html"},
      {"https://ws.example/p", 1, "https://ws.example/ppreview.html"},
      {"{{port}", 5, "{{port}preview.html"},
      {"", 9199, ""},
  };
  // An incomplete placeholder stays as text, and an empty base gives an empty URL, not a bare page
  // name.
  for (const auto& c : cases) EXPECT_EQ(c.url, webview_page_url(c.base, c.port)) << c.base;
}

}  // namespace
}  // namespace qr
