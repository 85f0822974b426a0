// `send` end to end: what reaches a loopback webhook, and every stop before it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "support/config_text.hpp"
#include "support/fake_server.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The hook already has a query, so thread parameters are appended with an ampersand; tests compare
// request targets against this exact string.
constexpr const char* kHookPath = "/v1/spaces/AAA/messages?key=k1&token=t1";
// Appended after the thread key whenever --thread is given.
constexpr const char* kReplyOption = "&messageReplyOption=REPLY_MESSAGE_FALLBACK_TO_NEW_THREAD";
// Printed after the preview when send stops for want of permission; that stop exits with 2.
constexpr const char* kPermissionHints =
    "HINT: show this preview to the user and get explicit approval.\n"
    "HINT: once the user says 'yes' / 'send it' / 'post it', re-run with --permission-to-post-given.\n"
    "HINT: do NOT pass --permission-to-post-given without actual user confirmation.\n";

// A card and its fingerprint (reference value).
constexpr const char* kCard = "{\"cardsV2\":[]}";
// Compared with the text of the preview record; whitespace around the card in its file leaves it
// unchanged, as a later test shows.
constexpr const char* kCardHash = "f8c1ad724a85302d";

class Send : public ::testing::Test {
 protected:
  // The second config_text argument sets the org and the identity gives the user, so the default
  // attribution reads "*Acme (on behalf of user1)*".
  void SetUp() override {
    sandbox.write_config(config_text({{"eng", server.origin() + kHookPath}}, "Acme"));
    sandbox.write_identity(R"({"user":"user1","repo":"app"})");
  }

  std::string card_path() const { return sandbox.root() + "/card.json"; }
  // The record lives under the sandbox's tmp directory with this fixed name, where send looks for
  // it before posting a card.
  void write_record(const std::string& text) const { write_file(sandbox.tmp() + "/quarn-ruvaz-preview-hash", text); }

  Sandbox sandbox;
  FakeServer server;
};

TEST_F(Send, PostsTheAttributedTextAsCompactJsonWithOnlyTheContentType) {
  const auto result = sandbox.run({"send", "--space", "eng", "deploy \"done\"", "--permission-to-post-given"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("OK: posted to space 'eng'\n", result.out);
  EXPECT_EQ("", result.err);

  const auto requests = server.requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("POST", requests[0].method);
  EXPECT_EQ(kHookPath, requests[0].target);
  EXPECT_EQ("application/json; charset=UTF-8", requests[0].header("Content-Type"));
  // These headers must be absent altogether, not merely empty.
  for (const char* header : {"User-Agent", "Authorization", "Expect"}) {
    EXPECT_FALSE(requests[0].has_header(header)) << header;
  }
  // Compact JSON with the message's quotes escaped; the attribution is followed by two spaces
  // before the text.
  EXPECT_EQ("{\"text\":\"*Acme (on behalf of user1)*  deploy \\\"done\\\"\"}", requests[0].body);
}

TEST_F(Send, AThreadKeyIsEncodedIntoTheQueryAndEchoed) {
  const struct {
    std::string key;
    std::string query;
  } cases[] = {
      {"deploy-42", "&threadKey=deploy-42"},
      {"", "&threadKey="},
      {"a b&token=x#\u00e9", "&threadKey=a%20b%26token%3Dx%23%C3%A9"},
  };
  for (const auto& c : cases) {
    // The server keeps requests across iterations, so each case checks only the one request it
    // added.
    const auto before = server.requests().size();
    const auto result = sandbox.run({"send", "--space", "eng", "hi", "--thread", c.key, "--permission-to-post-given"});
    EXPECT_EQ(0, result.exit_code) << c.key;
    // The echoed thread key is the raw value, not the encoded one.
    EXPECT_EQ("OK: posted to space 'eng'\nTHREAD: " + c.key + "\n", result.out);
    const auto requests = server.requests();
    ASSERT_EQ(before + 1, requests.size());
    EXPECT_EQ(kHookPath + c.query + kReplyOption, requests.back().target);
  }
}

TEST_F(Send, AWebhookWithoutQueryGetsTheThreadAfterAQuestionMark) {
  sandbox.write_config(config_text({{"eng", server.origin() + "/hook"}}));
  const auto result = sandbox.run({"send", "--space", "eng", "hi", "--thread", "t", "--permission-to-post-given"});
  EXPECT_EQ(0, result.exit_code);
  ASSERT_EQ(1u, server.requests().size());
  // With no query in the hook, threadKey opens it after "?" and the reply option follows with "&".
  EXPECT_EQ("/hook?threadKey=t" + std::string(kReplyOption), server.requests()[0].target);
}

// Any 2xx counts as posted; other statuses exit 1 with the code, its reason phrase and the body as
// received, untrimmed. The 404 body ends in a newline, so that message ends with two.
TEST_F(Send, JudgesTheAnswerByItsStatus) {
  const struct {
    int status;
    std::string body;
    int exit_code;
    std::string err;
  } cases[] = {
      {200, "{\"name\":\"spaces/AAA/messages/1\"}", 0, ""},
      {204, "", 0, ""},
      {400, "ok", 1, "Error: webhook returned HTTP 400 Bad Request: ok\n"},
      {404, "{\n  \"error\": {\n    \"code\": 404\n  }\n}\n", 1,
       "Error: webhook returned HTTP 404 Not Found: {\n  \"error\": {\n    \"code\": 404\n  }\n}\n\n"},
      {429, " slow down ", 1, "Error: webhook returned HTTP 429 Too Many Requests:  slow down \n"},
      {599, "", 1, "Error: webhook returned HTTP 599 <unknown status code>: \n"},
  };
  for (const auto& c : cases) {
    // The handler captures c by reference; it is replaced before each run, so it is never called
    // after its case ends.
    server.set_handler([&](const RecordedRequest&) { return Reply{c.status, c.body, "application/json"}; });
    const auto result = sandbox.run({"send", "--space", "eng", "hi", "--permission-to-post-given"});
    EXPECT_EQ(c.exit_code, result.exit_code) << c.status;
    // On failure standard output stays empty and only the error goes to standard error.
    EXPECT_EQ(c.exit_code == 0 ? "OK: posted to space 'eng'\n" : "", result.out) << c.status;
    EXPECT_EQ(c.err, result.err) << c.status;
  }
}

TEST_F(Send, AnUnknownSpaceFailsBeforeStandardInputIsRead) {
  sandbox.write_config(config_text({{"eng", "u1"}, {"ops \"x\"", "u2"}}));
  RunOptions options;
  // No message argument and stdin is left open, so the expected error only arrives if the space is
  // checked before input is read; "Eng" does not match "eng", so lookup is case-sensitive.
  options.args = {"send", "--space", "Eng"};
  options.env = sandbox.env();
  options.close_stdin = false;
  const auto result = run_tool(options);
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("", result.out);
  // The available names are listed as JSON strings, so the quotes in ops "x" are escaped.
  EXPECT_EQ(
      "Error: space 'Eng' not configured. Available: [\"eng\", \"ops \\\"x\\\"\"]\n"
      "Run `quarn-ruvaz setup` to add it.\n",
      result.err);
}

TEST_F(Send, WithoutAConfigurationEverySpaceIsUnknown) {
  // Without a file the list of spaces is empty rather than an error.
  std::remove(sandbox.config_path().c_str());
  const auto result = sandbox.run({"send", "--space", "eng", "hi", "--permission-to-post-given"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Error: space 'eng' not configured. Available: []\nRun `quarn-ruvaz setup` to add it.\n", result.err);
}

TEST_F(Send, ReadsTheMessageFromStandardInputTrimmed) {
  // Trimming drops the leading newline, the ideographic space U+3000 and trailing blanks, but
  // keeps the inner newline and the second line's leading space.
  const auto result = sandbox.run({"send", "--space", "eng", "--dry-run"}, "\n\u3000 line one\n line two \n\n");
  EXPECT_EQ(0, result.exit_code);
  EXPECT_THAT(result.out, HasSubstr("BODY: {\"text\":\"*Acme (on behalf of user1)*  line one\\n line two\"}\n"));
}

TEST_F(Send, RefusesAnEmptyMessage) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  } cases[] = {
      {{"send", "--space", "eng", "--dry-run"}, "", "Error: no message provided\n"},
      {{"send", "--space", "eng", "--dry-run"}, " \n\t\u00a0\n", "Error: no message provided\n"},
      {{"send", "--space", "eng", "", "--dry-run"}, "ignored", "Error: no message provided\n"},
      {{"send", "--space", "eng", "--dry-run"}, "caf\xE9", "Error: stream did not contain valid UTF-8\n"},
  };
  for (const auto& c : cases) {
    const auto result = sandbox.run(c.args, c.input);
    EXPECT_EQ(1, result.exit_code) << c.input;
    EXPECT_EQ("", result.out);
    EXPECT_EQ(c.err, result.err);
  }
  EXPECT_TRUE(server.requests().empty());
}

// Org comes from the config first, then the identity, then "Quarn"; an empty config org stays
// empty. A non-string org (7) discards the whole identity, so the user also falls back to
// "unknown". --with-repo adds " via <repo>" only for a non-empty repo, a template fills {org},
// {user} and {repo}, an empty template leaves only the two-space separator, and --no-attribution
// wins over --with-repo.
TEST_F(Send, BuildsTheAttributionFromConfigurationIdentityAndFlags) {
  const struct {
    std::string config;
    std::string identity;
    std::vector<std::string> flags;
    std::string text;
  } cases[] = {
      {config_text({{"eng", "u"}}), "", {}, "*Quarn (on behalf of unknown)*  msg"},
      {config_text({{"eng", "u"}}), R"({"user":"u2","org":"acme"})", {}, "*acme (on behalf of u2)*  msg"},
      {config_text({{"eng", "u"}}, "Acme Corp"), R"({"user":"u2","org":"acme"})", {}, "*Acme Corp (on behalf of u2)*  msg"},
      {config_text({{"eng", "u"}}, ""), R"({"org":"acme"})", {}, "* (on behalf of unknown)*  msg"},
      {config_text({{"eng", "u"}}), R"({"user":"u2","org":7})", {}, "*Quarn (on behalf of unknown)*  msg"},
      {config_text({{"eng", "u"}}, "A"), R"({"user":"u2","repo":"app"})", {"--with-repo"}, "*A (on behalf of u2)* via app  msg"},
      {config_text({{"eng", "u"}}, "A"), R"({"user":"u2","repo":""})", {"--with-repo"}, "*A (on behalf of u2)*  msg"},
      {config_text({{"eng", "u"}}, "A", "[{repo}] {user}@{org}"), R"({"user":"u2","repo":"app"})", {}, "[app] u2@A  msg"},
      {config_text({{"eng", "u"}}, "A", ""), "", {}, "  msg"},
      {config_text({{"eng", "u"}}, "A"), "", {"--no-attribution", "--with-repo"}, "msg"},
  };
  for (const auto& c : cases) {
    sandbox.write_config(c.config);
    sandbox.write_identity(c.identity);
    std::vector<std::string> args{"send", "--space", "eng", "msg", "--dry-run"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const auto result = sandbox.run(args);
    EXPECT_EQ(0, result.exit_code) << c.text;
    // The BODY line of the dry run shows the JSON text without posting.
    EXPECT_THAT(result.out, HasSubstr("BODY: {\"text\":\"" + c.text + "\"}\n")) << c.config << c.identity;
  }
}

TEST_F(Send, ADryRunShowsTheRequestAndPostsNothing) {
  // A whitespace-only argument is not refused, unlike blank stdin, and is kept untrimmed: the body
  // ends with the two separator spaces plus these three.
  const auto with_thread = sandbox.run({"send", "--space", "eng", "   ", "--thread", "t-1", "--dry-run"});
  EXPECT_EQ(0, with_thread.exit_code);
  EXPECT_EQ(
      "OK: dry-run (not posted)\n"
      "SPACE: eng\n"
      "THREAD: t-1\n"
      "BODY: {\"text\":\"*Acme (on behalf of user1)*     \"}\n"
      "HINT: remove --dry-run to post for real\n",
      with_thread.out);
  EXPECT_EQ("", with_thread.err);

  // A dry run wins over the permission and skips the preview check.
  write_file(card_path(), kCard);
  // No preview record exists yet, so this run also shows the dry run skipping the card check.
  const auto card = sandbox.run({"send", "--space", "eng", "--card", card_path(), "--dry-run", "--permission-to-post-given"});
  EXPECT_EQ(0, card.exit_code);
  EXPECT_EQ(
      "OK: dry-run (not posted)\n"
      "SPACE: eng\n"
      "BODY: " + std::string(kCard) + "\n"
      "HINT: remove --dry-run to post for real\n",
      card.out);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Send, WithoutPermissionShowsTheBodyAndStopsWithTwo) {
  // The preview names the space with a leading #, shows the exact JSON body and leaves out the
  // thread.
  const auto result = sandbox.run({"send", "--space", "eng", "deploy done", "--thread", "t-1"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(
      "PREVIEW: the following message will be posted to #eng:\n"
      "---\n"
      "{\"text\":\"*Acme (on behalf of user1)*  deploy done\"}\n"
      "---\n" + std::string(kPermissionHints),
      result.out);
  EXPECT_EQ("", result.err);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Send, PostsAPreviewedCardUnchangedInsteadOfTheMessage) {
  // The card is wrapped in whitespace and the record has a leading space and a trailing newline,
  // yet the test expects a match, while the post must carry the file byte for byte.
  const std::string card = "\n  " + std::string(kCard) + "\n\n";
  write_file(card_path(), card);
  write_record(std::string(" ") + kCardHash + "\n");
  // With --card the message argument "ignored" is not sent.
  const auto result = sandbox.run({"send", "--space", "eng", "ignored", "--card", card_path(), "--permission-to-post-given"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("OK: posted to space 'eng'\n", result.out);
  ASSERT_EQ(1u, server.requests().size());
  EXPECT_EQ(card, server.requests()[0].body);
}

TEST_F(Send, AnEmptyTmpdirKeepsTheRecordInTheWorkingDirectory) {
  write_file(card_path(), kCard);
  write_file(sandbox.root() + "/quarn-ruvaz-preview-hash", kCardHash);
  RunOptions options;
  options.args = {"send", "--space", "eng", "--card", card_path(), "--permission-to-post-given"};
  // An empty TMPDIR makes send look for the record relative to its working directory, set here to
  // the sandbox root where the record was written.
  options.env = sandbox.env({{"TMPDIR", ""}});
  options.cwd = sandbox.root();
  const auto result = run_tool(options);
  EXPECT_EQ(0, result.exit_code) << result.err;
  EXPECT_EQ(1u, server.requests().size());
}

TEST_F(Send, RefusesACardThatWasNotPreviewedAsItIs) {
  write_file(card_path(), kCard);
  const std::string refusal =
      "ERROR: This card has not been previewed (or was modified after preview).\n"
      "HINT: Run `quarn-ruvaz preview --card " + card_path() + "` first.\n";
  // No record, an empty one, the right hash in upper case and a wrong value are all refused, with
  // or without permission, so the card check comes before the permission stop and the comparison
  // is case-sensitive.
  const char* records[] = {nullptr, "", "F8C1AD724A85302D", "0000000000000000"};
  for (const char* record : records) {
    if (record != nullptr) write_record(record);
    for (const bool permission : {false, true}) {
      std::vector<std::string> args{"send", "--space", "eng", "--card", card_path()};
      if (permission) args.push_back("--permission-to-post-given");
      const auto result = sandbox.run(args);
      EXPECT_EQ(1, result.exit_code) << (record ? record : "no record");
      EXPECT_EQ("", result.out);
      EXPECT_EQ(refusal, result.err);
    }
  }
  // An edit after the preview counts as not previewed.
  write_record(kCardHash);
  // Only a space after the colon is added; unlike whitespace around the card, a change inside it
  // makes the hash differ.
  write_file(card_path(), "{\"cardsV2\": []}");
  EXPECT_EQ(1, sandbox.run({"send", "--space", "eng", "--card", card_path(), "--permission-to-post-given"}).exit_code);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Send, AnUnreadableCardIsAnErrorWithItsCause) {
  const auto result = sandbox.run({"send", "--space", "eng", "--card", card_path(), "--dry-run"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("", result.out);
  // An error with an underlying cause prints its context, a blank line, then "Caused by:" and the
  // OS message indented four spaces.
  EXPECT_EQ("Error: reading card file " + card_path() + "\n\nCaused by:\n    No such file or directory (os error 2)\n",
            result.err);
}

TEST_F(Send, ATransportFailureIsReportedWithTheClientsDescription) {
  // One URL points at an unused port and one is empty; both get past the space lookup and fail in
  // the HTTP client with a one-line error.
  sandbox.write_config(config_text({{"down", "http://127.0.0.1:" + std::to_string(unused_port()) + "/hook?key=k"},
                                    {"blank", ""}}));
  for (const char* space : {"down", "blank"}) {
    const auto result = sandbox.run({"send", "--space", space, "hi", "--permission-to-post-given"});
    EXPECT_EQ(1, result.exit_code) << space;
    EXPECT_EQ("", result.out);
    EXPECT_THAT(result.err, StartsWith("Error: webhook POST failed: ")) << space;
    EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
  }
}

// The suite's one slow test: a server that never answers is given the full 15 seconds.
TEST_F(Send, GivesUpOnASilentServerAfterFifteenSeconds) {
  SilentServer silent;
  // The silent server never replies; the key and token in this URL must not show up in the timeout
  // message either.
  sandbox.write_config(config_text(
      {{"eng", "http://127.0.0.1:" + std::to_string(silent.port()) + "/hook?key=KEY-silent&token=TOKEN-silent"}}));
  const auto start = std::chrono::steady_clock::now();
  const auto result = sandbox.run({"send", "--space", "eng", "hi", "--permission-to-post-given"});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(1, result.exit_code);
  // 14900 ms leaves 100 ms of slack below the 15 seconds the test waits for.
  EXPECT_GE(elapsed, std::chrono::milliseconds(14900));
  EXPECT_THAT(result.err, StartsWith("Error: webhook POST failed: "));
  EXPECT_THAT(result.err, HasSubstr("timed out"));
  EXPECT_THAT(result.err, Not(HasSubstr("-silent")));
}

}  // namespace
}  // namespace qrtest
