// `spaces` and the configuration file as every command reads it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_tool.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

// A missing file is not an error here: the warning and hint go to standard output and the exit
// code is 0.
TEST(Spaces, WithoutAFileWarnsAndSucceeds) {
  Sandbox sandbox;
  const auto result = sandbox.run({"spaces"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("WARN: no spaces configured\nHINT: run `quarn-ruvaz setup` to add a webhook\n", result.out);
  EXPECT_EQ("", result.err);
}

// The order of spaces in the output isn't fixed, so either order is accepted; no URL or part of
// one is printed.
TEST(Spaces, ListsOrgAndSpacesButNeverAUrl) {
  Sandbox sandbox;
  sandbox.write_config(R"({"org": "acme", "spaces": {
      "eng": {"url": "https://chat.googleapis.com/v1/spaces/AAA/messages?key=SECRETKEY&token=SECRETTOKEN",
              "description": "Engineering"},
      "ops": {"url": ""}}})");
  const auto result = sandbox.run({"spaces"});
  EXPECT_EQ(0, result.exit_code);
  const std::string head = "OK: 2 space(s) configured\nORG: acme\n";
  const std::string eng = "SPACE: eng \u2014 Engineering\n";
  const std::string ops = "SPACE: ops \u2014 (no description)\n";
  const std::string tail =
      "HINT: use `quarn-ruvaz send --space <name> \"message\"` to post\n"
      "HINT: use --dry-run to preview without posting\n";
  EXPECT_THAT(result.out, AnyOf(head + eng + ops + tail, head + ops + eng + tail));
  EXPECT_THAT(result.out, Not(HasSubstr("SECRET")));
  EXPECT_THAT(result.out, Not(HasSubstr("https://")));
}

// An empty org prints nothing after "ORG: " and an empty description nothing after the dash, while
// null or absent values print "(none)" and "(no description)".
TEST(Spaces, AbsentAndEmptyValuesAreShownDifferently) {
  Sandbox sandbox;
  sandbox.write_config(R"({"org": "", "spaces": {"eng": {"url": "u", "description": ""}}})");
  EXPECT_EQ(
      "OK: 1 space(s) configured\nORG: \nSPACE: eng \u2014 \n"
      "HINT: use `quarn-ruvaz send --space <name> \"message\"` to post\n"
      "HINT: use --dry-run to preview without posting\n",
      sandbox.run({"spaces"}).out);
  sandbox.write_config(R"({"org": null, "spaces": {"eng": {"url": "u"}}})");
  EXPECT_THAT(sandbox.run({"spaces"}).out, HasSubstr("ORG: (none)\nSPACE: eng \u2014 (no description)\n"));
}

TEST(Spaces, AnInvalidFileIsAnErrorReportWithOneCause) {
  Sandbox sandbox;
  sandbox.write_config("{\"spaces\": {\"eng\": {}}}");
  const auto result = sandbox.run({"spaces"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("Error: parsing " + sandbox.config_path() +
                "\n\nCaused by:\n    missing field `url` at line 1 column 21\n",
            result.err);
}

TEST(Spaces, AnUnreadableFileIsAReadingError) {
  Sandbox sandbox;
  sandbox.write_config("{}");
  // The file is overwritten with a byte that isn't valid UTF-8, which is reported as a reading
  // error rather than a parsing one.
  write_file(sandbox.config_path(), "{\"org\": \"\xff\"}");
  auto result = sandbox.run({"spaces"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Error: reading " + sandbox.config_path() +
                "\n\nCaused by:\n    stream did not contain valid UTF-8\n",
            result.err);

  std::filesystem::remove(sandbox.config_path());
  // A directory at the configuration path fails the read with EISDIR.
  std::filesystem::create_directory(sandbox.config_path());
  result = sandbox.run({"spaces"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Error: reading " + sandbox.config_path() + "\n\nCaused by:\n    Is a directory (os error 21)\n",
            result.err);
}

TEST(Spaces, TheConfigurationDirectoryFollowsXdgHomeAndTheUserDatabase) {
  Sandbox sandbox;
  const std::string xdg = sandbox.root() + "/xdg";
  std::filesystem::create_directories(xdg);
  write_file(xdg + "/ruvaz-webhooks.json", R"({"org": "from-xdg", "spaces": {"x": {"url": ""}}})");
  sandbox.write_config(R"({"org": "from-home", "spaces": {"x": {"url": ""}}})");

  // An absolute XDG_CONFIG_HOME takes precedence over HOME.
  EXPECT_THAT(sandbox.run({"spaces"}, "", {{"XDG_CONFIG_HOME", xdg}}).out, HasSubstr("ORG: from-xdg\n"));
  // A relative XDG_CONFIG_HOME is ignored.
  EXPECT_THAT(sandbox.run({"spaces"}, "", {{"XDG_CONFIG_HOME", "relative/dir"}}).out, HasSubstr("ORG: from-home\n"));
  // With HOME empty, the user database names the home directory; ours must not be read.
  const auto no_home = sandbox.run({"spaces"}, "", {{"HOME", ""}});
  // Only checks that the sandbox's file was not used; what the home directory from the user
  // database holds is not asserted.
  EXPECT_THAT(no_home.out, Not(HasSubstr("ORG: from-home")));
}

TEST(StandardOutput, AFailedWriteIsAFailure) {
  Sandbox sandbox;
  sandbox.write_config(R"({"spaces": {"eng": {"url": ""}}})");
  for (const char* args : {"spaces", "--version", "send --space eng --dry-run hi"}) {
    RunOptions options;
    options.program = "/bin/sh";
    // Output goes to /dev/full, where writes fail with ENOSPC; $0 carries the tool's path into
    // exec.
    options.args = {"-c", std::string("exec \"$0\" ") + args + " >/dev/full", tool_path()};
    options.env = sandbox.env();
    const auto result = run_tool(options);
    EXPECT_EQ(1, result.exit_code) << args;
    // Each command, --version included, exits 1 and reports the failed write with its OS cause.
    EXPECT_EQ("Error: failed to write to standard output\n\nCaused by:\n    No space left on device (os error 28)\n",
              result.err)
        << args;
  }
}

}  // namespace
}  // namespace qrtest
