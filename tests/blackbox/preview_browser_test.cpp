// The preview page as a real browser renders it: headless Chromium loads it from the running
// server and the rendered DOM is checked, including that hostile card text stays text.

#include <unistd.h>

#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_server.hpp"
#include "support/loopback_client.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Tries each browser name in every listed directory before moving to the next name, and returns
// the first path that access() reports as executable.
std::string find_chromium() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
      const std::string path = std::string(dir) + "/" + name;
      if (::access(path.c_str(), X_OK) == 0) return path;
    }
  }
  // An empty path means no browser was found; the test turns that into an assertion failure, not a
  // skip.
  return {};
}

// Every URL points back at the preview server itself, so the browser never leaves 127.0.0.1.
std::string card_for(const std::string& origin) {
  // The origin is spliced into every image and link URL. The first section holds ordinary markup
  // the renderer should keep. The second holds script tags, event handlers and javascript: URLs,
  // each of which would set document.title to its own marker if it ever ran.
  return R"({"cardsV2": [{"cardId": "c", "card": {
  "header": {"title": "Deploy <b>done</b>", "subtitle": "prod &amp; staging", "imageUrl": ")" + origin + R"(/avatar.png"},
  "sections": [
    {"header": "Details", "widgets": [
      {"textParagraph": {"text": "<b>Bold</b> and <i>italic</i><br><a href=\")" + origin + R"(/doc\">doc</a>"}},
      {"image": {"imageUrl": ")" + origin + R"(/shot.png", "onClick": {"openLink": {"url": ")" + origin + R"(/full"}}}},
      {"buttonList": {"buttons": [{"text": "Open", "onClick": {"openLink": {"url": ")" + origin + R"(/open"}}},
                                  {"text": "Nowhere"}]}}
    ]},
    {"header": "<script>document.title='pwned-1'</script>", "widgets": [
      {"textParagraph": {"text": "</script><script>document.title='pwned-2'</script>"}},
      {"decoratedText": {"text": "<img src=x onerror=\"document.title='pwned-3'\"><b onmouseover=\"x()\">hover</b>"}},
      {"textParagraph": {"text": "<a href=\"javascript:document.title='pwned-4'\">js</a>"}},
      {"buttonList": {"buttons": [{"text": "Run", "onClick": {"openLink": {"url": "javascript:document.title='pwned-5'"}}}]}}
    ]}
  ]}}]}
)";
}

TEST(PreviewInBrowser, RendersTheCardAndNothingInItRuns) {
  const std::string chromium = find_chromium();
  ASSERT_FALSE(chromium.empty()) << "chromium is missing; scripts/install-deps.sh test installs it";

  Sandbox sandbox;
  // The same port goes into the card's URLs and the server's arguments, so the checks below can
  // match exact absolute URLs.
  const int port = unused_port();
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const std::string card_path = sandbox.root() + "/card.json";
  write_file(card_path, card_for(origin));
  RunOptions preview;
  preview.args = {"preview", "--card", card_path, "--port", std::to_string(port)};
  preview.env = sandbox.env();
  BackgroundTool server(preview);
  // Waits for the three startup lines, then a loopback connect confirms the listener accepts
  // before the browser is launched; on failure the server's stderr is shown.
  server.wait_for_stderr_lines(3);
  const int probe = connect_loopback(port);
  ASSERT_GE(probe, 0) << server.err();
  ::close(probe);

  RunOptions browser;
  browser.program = chromium;
  // --dump-dom prints the DOM after the page's scripts have run, so the test sees what the page
  // built rather than the served HTML. The profile directory lives inside the sandbox, and the
  // networking and proxy switches keep the browser from making connections of its own.
  browser.args = {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                  "--disable-background-networking", "--disable-quic", "--no-first-run",
                  "--disable-component-update", "--disable-sync", "--no-proxy-server",
                  "--user-data-dir=" + sandbox.root() + "/chromium-profile", "--dump-dom",
                  origin + "/preview.html"};
  browser.env = sandbox.env();
  // Bounds the whole browser run so a hung page load fails the test instead of stalling it.
  browser.timeout = std::chrono::seconds(30);
  const auto result = run_tool(browser);
  ASSERT_EQ(0, result.exit_code) << result.err;

  // The page's own script (and the card inside it) is left out: what remains is what was built.
  const std::string& dom = result.out;
  // If the marker is absent, script is npos and find() from npos also returns npos, so the
  // assertion below fails rather than substr cutting the wrong part.
  const auto script = dom.find("<script>var J=");
  const auto script_end = dom.find("</script>", script);
  ASSERT_NE(std::string::npos, script_end) << dom;
  // 9 is the length of "</script>", so everything after the closing tag is kept.
  const std::string built = dom.substr(0, script) + dom.substr(script_end + 9);

  EXPECT_THAT(built, HasSubstr("<title>Google Chat Card Preview (strict Cards v2)</title>"));
  EXPECT_THAT(built, HasSubstr("<div class=\"msg\" id=\"m\"><img alt=\"\" src=\"" + origin +
                               "/avatar.png\" class=\"av\"><div class=\"mb\"><div class=\"sn\">Quib</div>"));
  EXPECT_THAT(built, HasSubstr("<div class=\"ch\"><img alt=\"\" src=\"" + origin + "/avatar.png\">"
                               "<div class=\"cht\"><h3>Deploy <b>done</b></h3><p>prod &amp; staging</p></div></div>"));
  EXPECT_THAT(built, HasSubstr("<div class=\"sc\"><div class=\"sh\">Details</div>"));
  EXPECT_THAT(built, HasSubstr("<div class=\"wg\"><div class=\"wt\"><b>Bold</b> and <i>italic</i><br><a href=\"" +
                               origin + "/doc\" target=\"_blank\" rel=\"noopener noreferrer\">doc</a></div></div>"));
  // The image's inline style is matched only up to its opening quote; the overlay label is checked
  // on its own below.
  EXPECT_THAT(built, HasSubstr("<a href=\"" + origin + "/full\" target=\"_blank\" rel=\"noopener noreferrer\" "
                               "style=\"display: block; position: relative;\"><img alt=\"\" src=\"" + origin +
                               "/shot.png\"><span style=\""));
  EXPECT_THAT(built, HasSubstr(">Click to open</span></a></div>"));
  // A button without onClick still becomes a link, with href "#".
  EXPECT_THAT(built, HasSubstr("<div class=\"bl\"><a href=\"" + origin + "/open\" target=\"_blank\" "
                               "rel=\"noopener noreferrer\">Open</a><a href=\"#\" target=\"_blank\" "
                               "rel=\"noopener noreferrer\">Nowhere</a></div>"));

  // Hostile text is shown as text: no script element, no handler, no script URL, no title change.
  EXPECT_THAT(built, HasSubstr("<div class=\"sh\">&lt;script&gt;document.title='pwned-1'&lt;/script&gt;</div>"));
  // The img markup survives only as escaped text, while the b element keeps its tag but loses the
  // onmouseover attribute.
  EXPECT_THAT(built, HasSubstr("&lt;img src=x onerror=\"document.title='pwned-3'\"&gt;<b>hover</b>"));
  // A link whose href is a javascript: URL loses the attribute entirely.
  EXPECT_THAT(built, HasSubstr("<a>js</a>"));
  // A button whose URL is javascript: falls back to "#", the same as a button with no link.
  EXPECT_THAT(built, HasSubstr("<a href=\"#\" target=\"_blank\" rel=\"noopener noreferrer\">Run</a>"));
  EXPECT_THAT(built, Not(HasSubstr("<script")));
  // Case-insensitive scans of every tag: the first catches any on... attribute assignment, the
  // second any attribute value that starts with javascript:, quoted or not.
  EXPECT_FALSE(std::regex_search(built, std::regex(R"(<[^>]*\son[a-z]+\s*=)", std::regex::icase)));
  EXPECT_FALSE(std::regex_search(built, std::regex(R"(<[^>]*=\s*"?\s*javascript:)", std::regex::icase)));
}

}  // namespace
}  // namespace qrtest
