// `preview` as a user and a browser meet it: its checks, its lines, its files, the bytes its
// server answers, and the webview launch.

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "preview/card_hash.hpp"
#include "preview/preview_responder.hpp"
#include "support/fake_server.hpp"
#include "support/loopback_client.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

// Leading blank lines, indentation and a non-ASCII character, all to be kept as they are.
const std::string kCard =
    "\n\n  {\"cardsV2\": [{\"cardId\": \"c\", \"card\": {\"header\": {\"title\": \"Caf\u00e9 <b>ready</b>\"}}}]}\n";

// The card after "var J=": byte for byte, but no "<" that could end the script.
const std::string kCardInPage =
    "\n\n  {\"cardsV2\": [{\"cardId\": \"c\", \"card\": {\"header\": {\"title\": \"Caf\u00e9 \\u003cb>ready\\u003c/b>\"}}}]}\n";

// Stderr compares exactly to this text, so the hash must be the one qr::card_hash gives for the
// exact card bytes, blank lines included.
std::string hint_lines(const std::string& card, int port) {
  return "OK: preview server on http://127.0.0.1:" + std::to_string(port) + "/preview.html\n" +
         "HASH: " + qr::card_hash(card) + "\n" +
         "Hint: `send --card` will verify this hash before posting to non-quib spaces.\n";
}

// Each test gets its own Sandbox, and every path helper derives from its root or temporary
// directory. Nothing leaks between tests, and the preview record and directory land where the
// tool's TMPDIR points.
class Preview : public ::testing::Test {
 protected:
  std::string card_path() const { return sandbox.root() + "/card.json"; }
  std::string record_path() const { return sandbox.tmp() + "/quarn-ruvaz-preview-hash"; }
  std::string dir_path() const { return sandbox.tmp() + "/quarn-ruvaz-preview"; }
  std::string bin_dir() const { return sandbox.root() + "/bin"; }
  std::string args_path() const { return sandbox.root() + "/quarn-cli-args"; }

  std::vector<std::string> args(int port) const {
    return {"preview", "--card", card_path(), "--port", std::to_string(port)};
  }

  // A stand-in for the workspace's `quarn-cli` that records its arguments, one per line.
  void install_fake_quarn_cli(const std::string& extra = "") const {
    // The script's output redirect replaces args_path on each run, so the file holds only the last
    // launch. Any extra shell lines run after the arguments are recorded, letting a test make the
    // launcher noisy or failing.
    fs::create_directories(bin_dir());
    const std::string script = bin_dir() + "/quarn-cli";
    write_file(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args_path() +
                           "'\n" + extra);
    ::chmod(script.c_str(), 0755);
  }

  std::map<std::string, std::string> env_with_bin(const std::map<std::string, std::string>& extra = {}) const {
    auto vars = extra;
    // PATH is set after copying extra, so it always overrides a PATH given there. bin_dir comes
    // first so the recording script is found before any installed copy.
    vars["PATH"] = bin_dir() + ":/usr/local/bin:/usr/bin:/bin";
    return vars;
  }

  // The caller owns the background tool and should wait for its stderr lines before connecting to
  // the port.
  std::unique_ptr<BackgroundTool> start(int port, const std::map<std::string, std::string>& extra = {}) const {
    RunOptions options;
    options.args = args(port);
    options.env = sandbox.env(extra);
    return std::make_unique<BackgroundTool>(options);
  }

  Sandbox sandbox;
};

// Every malformed input must exit 1, print nothing on stdout, and leave neither the hash record
// nor the preview directory behind.
TEST_F(Preview, CardsThatCannotBePreviewedAreRefusedBeforeAnythingIsWritten) {
  const struct {
    std::string content;  // "<none>": no file at all
    std::string err;
  } cases[] = {
      {"<none>", "Error: reading card file " + card_path() +
                     "\n\nCaused by:\n    No such file or directory (os error 2)\n"},
      {"{\"cardsV2\": \"caf\xE9\"}", "Error: reading card file " + card_path() +
                                         "\n\nCaused by:\n    stream did not contain valid UTF-8\n"},
      {"{\"cardsV2\": []", "Error: card file is not valid JSON\n\nCaused by:\n    "},
      {"{\"cardsV2\": []} {}", "Error: card file is not valid JSON\n\nCaused by:\n    "},
      {"{\"text\": \"hi\"}", "Error: card JSON must have a top-level 'cardsV2' array\n"},
      {"[{\"cardsV2\": []}]", "Error: card JSON must have a top-level 'cardsV2' array\n"},
  };
  for (const auto& c : cases) {
    fs::remove(card_path());
    if (c.content != "<none>") write_file(card_path(), c.content);
    const auto result = sandbox.run(args(unused_port()));
    EXPECT_EQ(1, result.exit_code) << c.content;
    EXPECT_EQ("", result.out);
    EXPECT_THAT(result.err, StartsWith(c.err)) << c.content;
    // Parser messages after "Caused by:" vary, so those expected texts stop before them and match
    // only as prefixes. Texts ending in a newline are complete and compared whole.
    if (c.err.back() == '\n') {
      EXPECT_EQ(c.err, result.err);
    }
    EXPECT_FALSE(fs::exists(record_path())) << c.content;
    EXPECT_FALSE(fs::exists(dir_path())) << c.content;
  }
}

TEST_F(Preview, RecordsTheCardWritesItsFilesAndServesThem) {
  write_file(card_path(), kCard);
  install_fake_quarn_cli();
  const int port = unused_port();
  auto tool = start(port, env_with_bin());

  EXPECT_EQ(hint_lines(kCard, port), tool->wait_for_stderr_lines(3));
  EXPECT_EQ(qr::card_hash(kCard), read_file(record_path()));
  EXPECT_EQ(kCard, read_file(dir_path() + "/card.json"));
  const std::string page = read_file(dir_path() + "/preview.html");
  EXPECT_NE(std::string::npos, page.find("<script>var J=" + kCardInPage + ";\n"));

  // Whole responses, headers included, are compared byte for byte.
  const std::string page_response = qr::ok_response("text/html", page);
  const std::string card_response = qr::ok_response("application/json", kCard);
  // Every request that contains card.json gets the card: a subdirectory path with a query, HEAD
  // over HTTP/1.0, even binary bytes. A bare GET, an empty request or non-ASCII noise gets the
  // page.
  const struct {
    std::string request;
    const std::string* response;
  } cases[] = {
      {"GET /preview.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", &page_response},
      {"GET / HTTP/1.1\r\n\r\n", &page_response},
      {"GET /card.json HTTP/1.1\r\n\r\n", &card_response},
      {"HEAD /x/card.json?y HTTP/1.0\r\n\r\n", &card_response},
      {"GET", &page_response},
      {"", &page_response},
      {std::string("\x16\x03\x01\x02\x00\xff\xfe card.json", 17), &card_response},
      {"\x80\x81\x82", &page_response},
  };
  for (const auto& c : cases) EXPECT_EQ(*c.response, exchange(port, c.request)) << c.request;

  // Clients that vanish mid-answer, with a reset that makes the server's write fail.
  for (const std::string& request : {std::string("GET / HTTP/1.1\r\n\r\n"), std::string()}) {
    // SO_LINGER with a zero timeout makes close() send a reset instead of a normal shutdown.
    // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE in the test process.
    for (int i = 0; i < 3; ++i) {
      const int fd = connect_loopback(port);
      ASSERT_GE(fd, 0);
      if (!request.empty()) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      const linger reset{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      ::close(fd);
    }
  }
  // A normal request answered afterwards, plus running(), shows that the failed writes did not
  // stop the server.
  EXPECT_EQ(card_response, exchange(port, "GET /card.json HTTP/1.1\r\n\r\n"));
  EXPECT_TRUE(tool->running());

  // Without a proxy template no tab is opened, and nothing more is printed.
  EXPECT_EQ("<missing>", read_file(args_path()));
  // Stderr still equals the startup lines after the reset clients, so failed writes print nothing.
  EXPECT_EQ(hint_lines(kCard, port), tool->err());
}

// The card is read once at start: rewriting the file afterwards changes neither the served bytes
// nor the recorded hash.
TEST_F(Preview, TheFileEditedAfterStartingChangesNothingServed) {
  write_file(card_path(), kCard);
  const int port = unused_port();
  auto tool = start(port);
  tool->wait_for_stderr_lines(3);
  write_file(card_path(), "{\"cardsV2\": []}");
  EXPECT_EQ(qr::ok_response("application/json", kCard), exchange(port, "GET /card.json HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(qr::card_hash(kCard), read_file(record_path()));
}

TEST_F(Preview, ASecondPreviewOnABusyPortRecordsWritesLaunchesAndThenFailsToBind) {
  write_file(card_path(), kCard);
  const int port = unused_port();
  auto first = start(port);
  first->wait_for_stderr_lines(3);
  // The first instance holds the port, confirmed by a connect, before the second one is run.
  const int probe = connect_loopback(port);
  ASSERT_GE(probe, 0);
  ::close(probe);

  // A chatty launcher that fails must neither block the preview nor show its output.
  install_fake_quarn_cli(
      "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2; echo shown? >&2; exit 3\n");
  const std::string second_card = "{\"cardsV2\": [], \"n\": 2}";
  write_file(card_path(), second_card);
  // The name carries quotes and a $(...) substitution. If the launcher's arguments went through a
  // shell, touch would create shell-ran, which is checked below.
  const std::string tab = "Tab 'one' $(touch " + sandbox.root() + "/shell-ran) \"x\"";
  const auto result = sandbox.run(
      {"preview", "--card", card_path(), "--port", std::to_string(port), "--tab-name", tab}, "",
      env_with_bin({{"VSCODE_PROXY_URI", "https://ws.example/proxy/{{port}}/x{{port}}/"}}));

  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("", result.out);
  // The order shows that the hash and files are written and the tab is reported before binding
  // fails, so a port clash still records the new card. The launcher's 300000 bytes on each stream,
  // its "shown?" line and its exit status 3 leave no trace.
  EXPECT_EQ(hint_lines(second_card, port) + "OK: opened in Ferrule tab '" + tab + "'\n" +
                "Error: binding to 127.0.0.1:" + std::to_string(port) +
                "\n\nCaused by:\n    Address already in use (os error 98)\n",
            result.err);
  const std::string p = std::to_string(port);
  // Every {{port}} in the proxy template is replaced by the port, and preview.html is appended.
  // The tab name arrives as one argument, unchanged.
  EXPECT_EQ("ferrule\nwebview\nopen-or-refresh\n--name\n" + tab + "\n--url\nhttps://ws.example/proxy/" + p +
                "/x" + p + "/preview.html\n",
            read_file(args_path()));
  EXPECT_FALSE(fs::exists(sandbox.root() + "/shell-ran"));
  EXPECT_EQ(qr::card_hash(second_card), read_file(record_path()));
  EXPECT_EQ(second_card, read_file(dir_path() + "/card.json"));
  // The failed second run does not disturb the first server.
  EXPECT_TRUE(first->running());
}

// No launcher is installed here, yet a fourth line reports the default tab name and the server
// keeps serving.
TEST_F(Preview, AMissingLauncherStillReportsTheTab) {
  write_file(card_path(), kCard);
  const int port = unused_port();
  auto tool = start(port, {{"VSCODE_PROXY_URI", "http://proxy.example/"}});
  EXPECT_EQ(hint_lines(kCard, port) + "OK: opened in Ferrule tab 'RUvaz Card Preview'\n",
            tool->wait_for_stderr_lines(4));
  EXPECT_EQ(qr::ok_response("application/json", kCard), exchange(port, "GET /card.json HTTP/1.1\r\n\r\n"));
}

// Each case plants a link or a plain file where the tool writes: the record, the preview
// directory, or the page or card inside it. The run must exit 1 with the OS error alone, and the
// victim file and directory must stay as they were.
TEST_F(Preview, NeverWritesThroughALinkOrIntoSomethingElseInTheTemporaryDirectory) {
  write_file(card_path(), kCard);
  const std::string victim = sandbox.root() + "/victim";
  const std::string victim_dir = sandbox.root() + "/victim-dir";
  const struct {
    std::string name;
    void (*prepare)(const std::string& at, const std::string& victim, const std::string& victim_dir);
    std::string error;
  } cases[] = {
      {"record", [](const std::string& at, const std::string& v, const std::string&) { fs::create_symlink(v, at); },
       "Error: Too many levels of symbolic links (os error 40)\n"},
      {"directory", [](const std::string& at, const std::string&, const std::string& d) { fs::create_directory_symlink(d, at); },
       "Error: Too many levels of symbolic links (os error 40)\n"},
      {"directory", [](const std::string& at, const std::string&, const std::string&) { write_file(at, "x"); },
       "Error: File exists (os error 17)\n"},
      {"page", [](const std::string& at, const std::string& v, const std::string&) { fs::create_symlink(v, at); },
       "Error: Too many levels of symbolic links (os error 40)\n"},
      {"card", [](const std::string& at, const std::string& v, const std::string&) { fs::create_symlink(v, at); },
       "Error: Too many levels of symbolic links (os error 40)\n"},
  };
  for (const auto& c : cases) {
    // Both directories are rebuilt for every case, so an object planted by one case cannot affect
    // the next.
    fs::remove_all(sandbox.tmp());
    fs::remove_all(victim_dir);
    fs::create_directories(sandbox.tmp());
    fs::create_directories(victim_dir);
    write_file(victim, "untouched");
    std::string at = record_path();
    if (c.name == "directory") at = dir_path();
    // Page and card cases need a real preview directory so the planted object sits inside it.
    if (c.name == "page" || c.name == "card") {
      fs::create_directories(dir_path());
      at = dir_path() + (c.name == "page" ? "/preview.html" : "/card.json");
    }
    c.prepare(at, victim, victim_dir);

    const auto result = sandbox.run(args(unused_port()));
    EXPECT_EQ(1, result.exit_code) << c.name;
    EXPECT_EQ(c.error, result.err) << c.name;
    EXPECT_EQ("untouched", read_file(victim)) << c.name;
    EXPECT_TRUE(fs::is_empty(victim_dir)) << c.name;
  }
}

// With TMPDIR pointing at a missing directory, writing the record fails, and the message is the
// bare system error with no context line.
TEST_F(Preview, ARecordThatCannotBeWrittenIsTheSystemError) {
  write_file(card_path(), kCard);
  const auto result = sandbox.run(args(unused_port()), "", {{"TMPDIR", sandbox.root() + "/missing"}});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Error: No such file or directory (os error 2)\n", result.err);
}

}  // namespace
}  // namespace qrtest
