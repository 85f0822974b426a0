// `install` end to end: the skill download from the default wiki (tunnelled to a loopback fake
// through https_proxy, trusted through SSL_CERT_FILE), the completion file and the org import.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/assets.hpp"
#include "support/connect_proxy.hpp"
#include "support/fake_server.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::StartsWith;
using Json = nlohmann::json;
using Env = std::map<std::string, std::string>;

// These are the request targets the fake wiki tells apart: the skill download from the default
// wiki and the acme org page.
constexpr char kSkillTarget[] = "/blob/app/quarn-ruvaz/skills/quarn-ruvaz/SKILL.md";
constexpr char kAcmePage[] = "/api/v1/pages/quarn-ruvaz-acme/files/page.json";
// This is exactly what install writes to the completion file, with no trailing newline.
constexpr char kCompletion[] =
    "complete -W \"send spaces health setup preview install publish edit delete\" quarn-ruvaz";
constexpr char kUnreachable[] =
    "WARN: wiki unreachable, using bundled SKILL.md (re-run install once network is up)\n";
constexpr char kShort[] = "WARN: wiki returned short SKILL.md \u2014 using bundled fallback\n";
constexpr char kSetupHint[] = "HINT: run `quarn-ruvaz setup` to configure your Google Chat spaces\n";
constexpr char kNoAcmeConfig[] =
    "HINT: no org ruvaz config found for 'acme' \u2014 run `quarn-ruvaz setup` to configure manually\n";

// It is 164 bytes, well over the 100-byte minimum a downloaded skill must reach.
const std::string kWikiSkill = "---\nname: quarn-ruvaz\n---\n\n# From the wiki\n" + std::string(120, '.') + "\n";

// eng is published without its URL (the secure default), ops with one.
const std::string kAcmePageJson = R"({
  "org_webhooks": {
    "attribution": "*{org}* for {user}",
    "org": "acme",
    "spaces": {
      "eng": {"description": "Engineering", "url": ""},
      "ops": {"description": null, "url": "https://chat.googleapis.com/v1/spaces/OPS/messages?key=k&token=page"}
    }
  },
  "slug": "quarn-ruvaz-acme",
  "visibility": "private"
})";

// A loopback origin with nothing listening: as https_proxy it makes the skill download fail, and
// as QUARN_WIKI_BASE it makes the page fetch fail.
std::string off_line() { return "http://127.0.0.1:" + std::to_string(unused_port()); }

class Install : public ::testing::Test {
 protected:
  // By default the skill downloads and the acme page answers 404, so no org config is found.
  Install() { serve({200, kWikiSkill, "text/markdown"}, {404, "not found"}); }

  /// The wiki answers the skill download with `skill` and the acme page.json with `page`.
  void serve(Reply skill, Reply page) {
    // The replies are copied into the handler, so a later serve call replaces both at once; any
    // other target gets 404.
    wiki_.set_handler([skill, page](const RecordedRequest& request) {
      if (request.target == kSkillTarget) return skill;
      if (request.target == kAcmePage) return page;
      return Reply{404, "not found"};
    });
  }
  void serve_page(const std::string& page_json) { serve({200, kWikiSkill, "text/markdown"}, {200, page_json, "application/json"}); }

  RunResult install_in(const Sandbox& sandbox, const Env& extra = {}) const {
    // Every run goes through the tunnelling proxy and trusts this run's CA. Entries in extra
    // override these, which is how off_line() cuts the network.
    Env env{{"https_proxy", proxy_.url()}, {"SSL_CERT_FILE", test_ca().ca_cert}};
    for (const auto& [key, value] : extra) env[key] = value;
    return sandbox.run({"install"}, "", env);
  }
  RunResult install(const Env& extra = {}) const { return install_in(sandbox_, extra); }

  // Returns every request except the skill download, that is, the org page fetches, whatever their
  // target.
  std::vector<RecordedRequest> page_requests() const {
    std::vector<RecordedRequest> pages;
    for (const auto& request : wiki_.requests()) {
      if (request.target != kSkillTarget) pages.push_back(request);
    }
    return pages;
  }

  std::string skill_dir() const { return sandbox_.home() + "/.claude/skills/quarn-ruvaz"; }
  std::string skill_file() const { return skill_dir() + "/SKILL.md"; }
  std::string completion_file() const { return sandbox_.home() + "/.bash_completion.d/quarn-ruvaz"; }
  // It is static so that it can describe a sandbox other than the fixture's own.
  static std::string skill_installed(const Sandbox& sandbox) {
    return "OK: skill installed to " + sandbox.home() + "/.claude/skills/quarn-ruvaz\n";
  }
  static std::string files_installed(const Sandbox& sandbox) {
    return skill_installed(sandbox) + "OK: bash completions installed\n";
  }
  std::string files_installed() const { return files_installed(sandbox_); }
  Json saved_config() const { return Json::parse(read_file(sandbox_.config_path())); }

  Sandbox sandbox_;
  FakeServer wiki_{test_ca().server_cert, test_ca().server_key};
  // Members are built in declaration order, so wiki_ already exists and its port is known when
  // proxy_ takes it.
  ConnectProxy proxy_{wiki_.port()};
};

TEST_F(Install, WithoutNetworkFallsBackToTheBuiltInSkillAndSucceeds) {
  sandbox_.write_identity(R"({"org": "acme"})");
  // The proxy points at a dead port, so neither the skill download nor the page fetch reaches the
  // wiki.
  const auto result = install({{"https_proxy", off_line()}});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(kUnreachable, result.err);
  EXPECT_EQ(files_installed() + kNoAcmeConfig, result.out);
  // A failed download still installs the bundled skill and exits 0, with only a warning on stderr.
  EXPECT_EQ(qr::assets::SKILL_md, read_file(skill_file()));
  EXPECT_EQ(kCompletion, read_file(completion_file()));
  // With the page unreachable, no configuration file is created at all.
  EXPECT_EQ("<missing>", read_file(sandbox_.config_path()));
  EXPECT_TRUE(wiki_.requests().empty());

  // With XDG_CONFIG_HOME pointed at the sandbox root, no org is known any more, so the run ends
  // with the setup hint.
  const auto without_org = install({{"https_proxy", off_line()}, {"XDG_CONFIG_HOME", sandbox_.root()}});
  EXPECT_EQ(0, without_org.exit_code);
  EXPECT_EQ(kUnreachable, without_org.err);
  EXPECT_EQ(files_installed() + kSetupHint, without_org.out);
}

TEST_F(Install, DownloadsTheSkillFromTheDefaultWikiWithoutHeadersOfItsOwn) {
  const auto result = install();
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("", result.err);
  EXPECT_EQ(files_installed() + kSetupHint, result.out);
  EXPECT_EQ(kWikiSkill, read_file(skill_file()));
  EXPECT_EQ(kCompletion, read_file(completion_file()));

  // The only tunnel opened goes to the default wiki's host on port 443; there is no org, so no
  // page fetch follows.
  EXPECT_EQ(std::vector<std::string>{"wiki.quarn.dev:443"}, proxy_.targets());
  const auto requests = wiki_.requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("GET", requests[0].method);
  EXPECT_EQ(kSkillTarget, requests[0].target);
  // Unlike the page fetch, the skill download sends neither a bearer nor a User-Agent.
  EXPECT_FALSE(requests[0].has_header("Authorization"));
  EXPECT_FALSE(requests[0].has_header("User-Agent"));
}

TEST_F(Install, UsesTheDownloadOnlyWhenItIsASuccessOfAtLeastOneHundredBytes) {
  // 7 bytes of heading plus 93 x's gives exactly 100, the smallest size accepted.
  const std::string hundred = "# wiki\n" + std::string(93, 'x');
  ASSERT_EQ(100u, hundred.size());
  struct Case {
    Reply skill;
    std::string warning;
    std::string written;
  };
  // 99 bytes and an empty body are too short, while 100 bytes is used as is. A non-2xx status
  // counts as unreachable even with a long body.
  const std::vector<Case> cases = {
      {{200, hundred.substr(1)}, kShort, std::string(qr::assets::SKILL_md)},
      {{200, ""}, kShort, std::string(qr::assets::SKILL_md)},
      {{200, hundred}, "", hundred},
      {{404, kWikiSkill}, kUnreachable, std::string(qr::assets::SKILL_md)},
      {{500, kWikiSkill}, kUnreachable, std::string(qr::assets::SKILL_md)},
  };
  for (const auto& c : cases) {
    // The same fixture serves every case, so the skill file is overwritten on each run and must
    // match the current case.
    serve(c.skill, {404, ""});
    const auto result = install();
    EXPECT_EQ(0, result.exit_code) << c.skill.status << " " << c.skill.body.size();
    EXPECT_EQ(c.warning, result.err) << c.skill.status << " " << c.skill.body.size();
    EXPECT_EQ(files_installed() + kSetupHint, result.out);
    EXPECT_EQ(c.written, read_file(skill_file())) << c.skill.status << " " << c.skill.body.size();
  }
}

// The page's spaces replace the local ones, so lab disappears. An empty published URL keeps the
// local URL of the same space name when there is one.
TEST_F(Install, ImportsTheOrgPageKeepingLocalUrlsForSpacesPublishedWithoutOne) {
  const Json ops_from_page = {{"url", "https://chat.googleapis.com/v1/spaces/OPS/messages?key=k&token=page"},
                              {"description", nullptr}};
  struct Case {
    const char* name;
    std::string identity;
    std::string local;
    std::string eng_url;
    std::string summary;
  };
  // Case one takes the org from the identity file. Case two has no identity and uses the local
  // file's org; its ENG does not match eng, so eng keeps the empty URL and the hint counts it.
  const std::vector<Case> cases = {
      {"local eng has a URL", R"({"org": "acme"})",
       R"({"org": "old", "attribution": "old", "spaces": {
           "eng": {"url": "https://local/eng", "description": "old"},
           "ops": {"url": "https://local/ops"},
           "lab": {"url": "https://local/lab"}}})",
       "https://local/eng", "OK: imported 2 space(s) from org 'acme' config (2 with webhook URLs)\n"},
      {"no local eng, org from the local file", "",
       R"({"org": "acme", "spaces": {"ENG": {"url": "https://local/ENG"}, "lab": {"url": "https://local/lab"}}})",
       "",
       "OK: imported 2 space(s) from org 'acme' config (1 with webhook URLs)\n"
       "HINT: 1 space(s) still need a webhook URL \u2014 run `quarn-ruvaz setup` to paste them.\n"},
  };
  for (const auto& c : cases) {
    Sandbox sandbox;
    if (!c.identity.empty()) sandbox.write_identity(c.identity);
    sandbox.write_config(c.local);
    serve_page(kAcmePageJson);
    const auto result = install_in(sandbox);

    EXPECT_EQ(0, result.exit_code) << c.name;
    EXPECT_EQ("", result.err) << c.name;
    EXPECT_EQ(files_installed(sandbox) + c.summary, result.out) << c.name;
    // Here org, attribution and descriptions come from the page; only eng's empty URL falls back
    // to a local one.
    const Json expected = {
        {"org", "acme"},
        {"attribution", "*{org}* for {user}"},
        {"spaces", {{"eng", {{"url", c.eng_url}, {"description", "Engineering"}}}, {"ops", ops_from_page}}},
    };
    EXPECT_EQ(expected, Json::parse(read_file(sandbox.config_path()))) << c.name;
    // The rewritten configuration is readable by its owner only.
    EXPECT_EQ(0600, file_mode(sandbox.config_path())) << c.name;
  }
}

TEST_F(Install, ImportsAnOrgPageWithoutSpaces) {
  sandbox_.write_identity(R"({"org": "acme"})");
  sandbox_.write_config(R"({"org": "acme", "spaces": {"eng": {"url": "https://local/eng"}}})");
  // A page without an attribution saves it as null, and an empty spaces object drops the local
  // eng.
  serve_page(R"({"org_webhooks": {"org": "acme", "spaces": {}}})");
  const auto result = install();
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(files_installed() + "OK: imported 0 space(s) from org 'acme' config (0 with webhook URLs)\n", result.out);
  EXPECT_EQ((Json{{"org", "acme"}, {"attribution", nullptr}, {"spaces", Json::object()}}), saved_config());
  // The save is pretty-printed with a two-space indent, with keys in the order org, attribution,
  // spaces, and ends with a newline.
  EXPECT_EQ("{\n  \"org\": \"acme\",\n  \"attribution\": null,\n  \"spaces\": {}\n}\n", read_file(sandbox_.config_path()));
  EXPECT_EQ(0600, file_mode(sandbox_.config_path()));
}

TEST_F(Install, AsksForTheIdentityOrgsPageWithTheBearerOnlyWhenThereIsAToken) {
  // A token in the system location would be sent on the first run too, so the anonymous check
  // could not hold.
  if (system_wiki_token_present()) GTEST_SKIP() << "a system wiki token is present";
  sandbox_.write_identity(R"({"org": "acme"})");
  // The local org differs from the identity's; the page is requested under the identity's acme.
  sandbox_.write_config(R"({"org": "Acme Corp"})");

  const auto anonymous = install();
  EXPECT_EQ(files_installed() + kNoAcmeConfig, anonymous.out);
  // Surrounding whitespace is trimmed before the token goes into the header.
  sandbox_.write_wiki_token("  tok-123\n");
  const auto with_token = install();
  EXPECT_EQ(files_installed() + kNoAcmeConfig, with_token.out);
  EXPECT_EQ("", with_token.err);

  const auto requests = page_requests();
  ASSERT_EQ(2u, requests.size());
  for (const auto& request : requests) {
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ(kAcmePage, request.target);
    // Both fetches use install's User-Agent, which carries no version.
    EXPECT_EQ("quarn-ruvaz", request.header("User-Agent"));
  }
  EXPECT_FALSE(requests[0].has_header("Authorization"));
  EXPECT_EQ("Bearer tok-123", requests[1].header("Authorization"));
  // The acme page answers 404, so the local file is left exactly as written.
  EXPECT_EQ(R"({"org": "Acme Corp"})", read_file(sandbox_.config_path()));
}

TEST_F(Install, FetchesTheOrgPageFromTheConfiguredWikiBaseButTheSkillFromTheDefaultOne) {
  // A plain-HTTP wiki that knows only the acme page.
  FakeServer other_wiki([](const RecordedRequest& request) {
    return request.target == kAcmePage ? Reply{200, kAcmePageJson, "application/json"} : Reply{404, ""};
  });
  sandbox_.write_identity(R"({"org": "acme"})");
  const auto result = install({{"QUARN_WIKI_BASE", other_wiki.origin()}});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(files_installed() +
                "OK: imported 2 space(s) from org 'acme' config (1 with webhook URLs)\n"
                "HINT: 1 space(s) still need a webhook URL \u2014 run `quarn-ruvaz setup` to paste them.\n",
            result.out);
  EXPECT_EQ(kWikiSkill, read_file(skill_file()));
  // The page fetch goes only to QUARN_WIKI_BASE, while the skill still came through the proxy from
  // the default wiki.
  EXPECT_TRUE(page_requests().empty());
  ASSERT_EQ(1u, other_wiki.requests().size());
  EXPECT_EQ(kAcmePage, other_wiki.requests()[0].target);
}

TEST_F(Install, KeepsAnOddOrgNameInsideThePageSlug) {
  sandbox_.write_identity(R"({"org": "x/../../../admin?all=1"})");
  const auto result = install();
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(files_installed() +
                "HINT: no org ruvaz config found for 'x/../../../admin?all=1' \u2014 run `quarn-ruvaz setup` to "
                "configure manually\n",
            result.out);
  const auto requests = page_requests();
  ASSERT_EQ(1u, requests.size());
  // The whole org is percent-encoded into the slug's single path segment, while the hint above
  // echoes it unencoded.
  EXPECT_EQ("/api/v1/pages/quarn-ruvaz-x%2F..%2F..%2F..%2Fadmin%3Fall%3D1/files/page.json", requests[0].target);
}

TEST_F(Install, LeavesTheLocalFileByteForByteWhenThereIsNothingToImport) {
  // Formatting that no save would write, so any rewrite shows.
  const std::string local = "{\"org\":\"acme\",  \"spaces\": {\"eng\": {\"url\": \"https://local/eng\"}}}\n\n";
  struct Case {
    const char* name;
    Reply page;
    Env env;
  };
  // Every case counts as no config found, from an unreachable wiki to a page whose spaces or org
  // have the wrong shape.
  const std::vector<Case> cases = {
      {"page missing", {404, "not found"}, {}},
      {"server error", {500, kAcmePageJson, "application/json"}, {}},
      {"not JSON", {200, "<html>hello</html>", "text/html"}, {}},
      {"JSON but an array", {200, "[" + kAcmePageJson + "]", "application/json"}, {}},
      {"no org_webhooks", {200, R"({"slug": "quarn-ruvaz-acme"})", "application/json"}, {}},
      {"org_webhooks null", {200, R"({"org_webhooks": null})", "application/json"}, {}},
      {"spaces null", {200, R"({"org_webhooks": {"spaces": null}})", "application/json"}, {}},
      {"space without url", {200, R"({"org_webhooks": {"spaces": {"eng": {"description": "x"}}}})", "application/json"}, {}},
      {"org of the wrong type", {200, R"({"org_webhooks": {"org": ["acme"]}})", "application/json"}, {}},
      {"wiki unreachable", {200, kAcmePageJson, "application/json"}, {{"QUARN_WIKI_BASE", off_line()}}},
  };
  // The file is written once for all cases, so a rewrite in any case also shows up in every later
  // one.
  sandbox_.write_config(local);
  for (const auto& c : cases) {
    serve({200, kWikiSkill, "text/markdown"}, c.page);
    const auto result = install(c.env);
    EXPECT_EQ(0, result.exit_code) << c.name;
    EXPECT_EQ("", result.err) << c.name;
    EXPECT_EQ(files_installed() + kNoAcmeConfig, result.out) << c.name;
    // Byte-for-byte equality catches even a save that keeps the same JSON.
    EXPECT_EQ(local, read_file(sandbox_.config_path())) << c.name;
  }
}

TEST_F(Install, ReportsTheLocalSpacesWhenNoOrgIsKnown) {
  struct Case {
    const char* local;  // nullptr: no file
    std::string last_line;
  };
  // Counting local spaces needs no known org, and a space with an empty URL still counts.
  const std::vector<Case> cases = {
      {nullptr, kSetupHint},
      {"{}", kSetupHint},
      {R"({"org": null, "spaces": {"eng": {"url": "u"}, "ops": {"url": ""}}})", "OK: 2 space(s) already configured\n"},
  };
  for (const auto& c : cases) {
    Sandbox sandbox;
    if (c.local != nullptr) sandbox.write_config(c.local);
    sandbox.write_identity(R"({"user": "someone", "org": null})");
    const auto result = install_in(sandbox);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(files_installed(sandbox) + c.last_line, result.out);
    // No case touches the file, and a missing file stays missing.
    EXPECT_EQ(c.local != nullptr ? std::string(c.local) : "<missing>", read_file(sandbox.config_path()));
  }
  // The identity's null org means no page is requested in any case.
  EXPECT_TRUE(page_requests().empty());
}

TEST_F(Install, ABrokenLocalFileFailsOnlyWhenNoOrgIsKnown) {
  // The trailing comma makes the local file invalid JSON.
  const std::string broken = "{\"spaces\": {\"eng\": {\"url\": \"https://local/eng\"},}}";
  sandbox_.write_config(broken);

  const auto no_org = install();
  // Without an org, the local file is read for its spaces, and parsing fails with exit 1 only
  // after both files have been written.
  EXPECT_EQ(1, no_org.exit_code);
  EXPECT_EQ(files_installed(), no_org.out);
  EXPECT_THAT(no_org.err, StartsWith("Error: parsing " + sandbox_.config_path() + "\n\nCaused by:\n    "));
  EXPECT_EQ(kWikiSkill, read_file(skill_file()));
  EXPECT_EQ(kCompletion, read_file(completion_file()));

  sandbox_.write_identity(R"({"org": "acme"})");
  // With an org but no page, the run succeeds and the broken file stays as it was.
  const auto page_missing = install();
  EXPECT_EQ(0, page_missing.exit_code);
  EXPECT_EQ(files_installed() + kNoAcmeConfig, page_missing.out);
  EXPECT_EQ(broken, read_file(sandbox_.config_path()));

  serve_page(kAcmePageJson);
  // An import replaces the broken file; with no readable local URL, eng keeps the page's empty
  // one.
  const auto imported = install();
  EXPECT_EQ(0, imported.exit_code);
  EXPECT_EQ("", imported.err);
  EXPECT_EQ(files_installed() +
                "OK: imported 2 space(s) from org 'acme' config (1 with webhook URLs)\n"
                "HINT: 1 space(s) still need a webhook URL \u2014 run `quarn-ruvaz setup` to paste them.\n",
            imported.out);
  EXPECT_EQ("acme", saved_config()["org"]);
  EXPECT_EQ("", saved_config()["spaces"]["eng"]["url"]);
  EXPECT_EQ(0600, file_mode(sandbox_.config_path()));
}

TEST_F(Install, RunningTwiceRewritesBothFilesAndImportsAgain) {
  sandbox_.write_identity(R"({"org": "acme"})");
  serve_page(kAcmePageJson);
  const auto first = install();
  const std::string first_config = read_file(sandbox_.config_path());
  // Overwriting both files shows that a second run rewrites them rather than skipping files that
  // already exist.
  write_file(skill_file(), "stale");
  write_file(completion_file(), "stale\n");

  const auto second = install();
  EXPECT_EQ(0, second.exit_code);
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(first.err, second.err);
  EXPECT_EQ(kWikiSkill, read_file(skill_file()));
  EXPECT_EQ(kCompletion, read_file(completion_file()));
  EXPECT_EQ(first_config, read_file(sandbox_.config_path()));
  // The page is fetched again on the second run, one request per run.
  EXPECT_EQ(2u, page_requests().size());
}

TEST_F(Install, StopsWhenItCannotWriteItsFiles) {
  struct Case {
    const char* name;
    std::string blocker;    // made a plain file or a directory
    bool as_directory;
    bool skill_written;
    std::string error;
  };
  // A plain file where a directory is needed gives os error 17, and a directory where a file is
  // needed gives 21. The skill is written before the completion, so only the completion failures
  // still print the skill line.
  const std::vector<Case> cases = {
      {"skill directory", "/.claude", false, false, "Error: File exists (os error 17)\n"},
      {"skill file", "/.claude/skills/quarn-ruvaz/SKILL.md", true, false, "Error: Is a directory (os error 21)\n"},
      {"completion directory", "/.bash_completion.d", false, true, "Error: File exists (os error 17)\n"},
      {"completion file", "/.bash_completion.d/quarn-ruvaz", true, true, "Error: Is a directory (os error 21)\n"},
  };
  for (const auto& c : cases) {
    Sandbox sandbox;
    sandbox.write_identity(R"({"org": "acme"})");
    const std::string blocker = sandbox.home() + c.blocker;
    if (c.as_directory) {
      std::filesystem::create_directories(blocker);
    } else {
      write_file(blocker, "");
    }
    const auto result = install_in(sandbox);
    EXPECT_EQ(1, result.exit_code) << c.name;
    EXPECT_EQ(c.skill_written ? skill_installed(sandbox) : "", result.out) << c.name;
    EXPECT_EQ(c.error, result.err) << c.name;
    // Any write failure stops install before the org import, so no configuration is saved and no
    // page is fetched.
    EXPECT_EQ("<missing>", read_file(sandbox.config_path())) << c.name;
  }
  EXPECT_TRUE(page_requests().empty());
}

}  // namespace
}  // namespace qrtest
