// The command line as a user meets it: help, version, usage errors and their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Both spellings must print only the version line on stdout, nothing on stderr, and exit 0.
TEST(Grammar, VersionGoesToStandardOutput) {
  Sandbox sandbox;
  for (const char* flag : {"--version", "-V"}) {
    const auto result = sandbox.run({flag});
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("quarn-ruvaz 2.0.3\n", result.out);
    EXPECT_EQ("", result.err);
  }
}

// With no arguments the help goes to stderr with exit 2, instead of to stdout with exit 0.
TEST(Grammar, NoArgumentsPrintsTheHelpOnStandardError) {
  Sandbox sandbox;
  const auto result = sandbox.run({});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ("", result.out);
  EXPECT_THAT(result.err, StartsWith("Post to Google Chat from any Quarn container\n"));
  // The stderr text must equal, byte for byte, what --help prints on stdout.
  EXPECT_EQ(sandbox.run({"--help"}).out, result.err);
}

TEST(Grammar, HelpListsTheSubcommandsInRegistrationOrder) {
  Sandbox sandbox;
  // All three ways of asking for help must list the same entries.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
    const auto result = sandbox.run(args);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("", result.err);
    const auto& out = result.out;
    // last starts at 0 and each match must come strictly after the previous one, so the entries
    // must appear in this order. The publish and delete entries are given only as prefixes, so the
    // rest of their lines is not pinned.
    std::size_t last = 0;
    for (const char* line : {"  send     Send a message to a Google Chat space\n",
                             "  spaces   List configured spaces\n",
                             "  health   Check webhook connectivity for all spaces\n",
                             "  setup    Interactive setup: configure webhook URLs and org identity\n",
                             "  preview  Preview a Cards v2 card in a Ferrule webview before posting. Saves a "
                             "hash so `send --card` can verify the card was previewed\n",
                             "  install  Deploy skill + bash completions\n", "  publish  Publish this container's",
                             "  edit     Edit a message you already posted. Webhooks are POST-ONLY, so this isn't "
                             "possible here \u2014 prints how to do it with `quarn-google` (the Chat API)\n",
                             "  delete   Delete a message you already posted.",
                             "  help     Print this message or the help of the given subcommand(s)\n",
                             "  -V, --version  Print version\n"}) {
      const auto pos = out.find(line);
      // A missing entry ends the whole test at once, since the order check after it would mean
      // nothing.
      ASSERT_NE(std::string::npos, pos) << line;
      EXPECT_GT(pos, last) << line;
      last = pos;
    }
  }
}

TEST(Grammar, SubcommandHelpShowsOptionsHelpTextsAndDefaults) {
  Sandbox sandbox;
  const auto preview = sandbox.run({"preview", "--help"});
  EXPECT_EQ(0, preview.exit_code);
  EXPECT_THAT(preview.out, HasSubstr("Usage: quarn-ruvaz preview [OPTIONS] --card <CARD>\n"));
  EXPECT_THAT(preview.out, HasSubstr("--port <PORT>          Port for the preview server [default: 9199]\n"));
  EXPECT_THAT(preview.out, HasSubstr("--tab-name <TAB_NAME>  Tab name in Ferrule [default: RUvaz Card Preview]\n"));

  const auto send = sandbox.run({"help", "send"});
  EXPECT_EQ(0, send.exit_code);
  EXPECT_THAT(send.out, StartsWith("Send a message to a Google Chat space\n\nUsage: quarn-ruvaz send [OPTIONS] "
                                   "--space <SPACE> [MESSAGE]\n"));
  EXPECT_THAT(send.out, HasSubstr("Append \"via <repo>\" to attribution\n"));
  EXPECT_THAT(send.out, HasSubstr("Print the message to stderr instead of posting. No network call\n"));
  EXPECT_THAT(send.out, HasSubstr("This is a programmatic gate \u2014 the CLI refuses to post unless the caller "
                                  "declares a human reviewed the message\n"));
  // `help send` and `send -h` must print the same text.
  EXPECT_EQ(send.out, sandbox.run({"send", "-h"}).out);

  const auto edit = sandbox.run({"edit", "--help"});
  // The flag line ends right after the value name, so --space has no help text of its own under
  // edit.
  EXPECT_THAT(edit.out, HasSubstr("\n      --space <SPACE>\n"));
  EXPECT_THAT(edit.out, HasSubstr("[MESSAGE]  The message id / name (spaces/.../messages/...)\n"));
}

TEST(Grammar, UsageLineNamesTheProgramAsInvoked) {
  Sandbox sandbox;
  RunOptions options;
  options.args = {"send"};
  options.env = sandbox.env();
  // Only the last path component of argv0 appears in the usage line, as the ruvaz-alias check
  // below shows.
  options.argv0 = "/somewhere/ruvaz-alias";
  // run_tool with RunOptions is used here so that argv0 can be set, with the sandbox's environment
  // copied in.
  const auto result = run_tool(options);
  // send without --space is a usage error, and that is what prints the usage line.
  EXPECT_EQ(2, result.exit_code);
  EXPECT_THAT(result.err, HasSubstr("\nUsage: ruvaz-alias send [OPTIONS] --space <SPACE> [MESSAGE]\n"));
}

struct UsageCase {
  std::vector<std::string> args;
  std::string problem;  // what the "error: " line must contain
};

TEST(Grammar, UsageErrorsExitTwoWithErrorUsageAndPointer) {
  // Among these cases, an empty --card value counts as missing, 65536 and -1 fall outside the port
  // range, and 0x10 and 80a are not decimal. --version after a subcommand is unknown, and a "\xff"
  // argument is rejected as invalid UTF-8.
  const UsageCase cases[] = {
      {{"send", "hello"}, "--space <SPACE>"},
      {{"send", "--space", "eng", "two", "words"}, "'words'"},
      {{"send", "--space", "eng", "--dry-run", "--dry-run"}, "'--dry-run' cannot be used multiple times"},
      {{"send", "--space", "a", "--space=b"}, "'--space <SPACE>' cannot be used multiple times"},
      {{"send", "--space", "eng", "--dry-run=yes"}, "unexpected value 'yes' for '--dry-run'"},
      {{"send", "--space", "eng", "--dry"}, "'--dry'"},
      {{"sen", "--space", "eng"}, "unrecognized subcommand 'sen'"},
      {{"send", "--space", "eng", "--version"}, "'--version'"},
      {{"--bogus"}, "'--bogus'"},
      {{"send", "--space"}, "a value is required for '--space <SPACE>'"},
      {{"send", "--space", "eng", "--card", ""}, "a value is required for '--card <CARD>'"},
      {{"preview", "--card="}, "a value is required for '--card <CARD>'"},
      {{"preview"}, "--card <CARD>"},
      {{"preview", "--card", "c.json", "--port", "65536"}, "'65536'"},
      {{"preview", "--card", "c.json", "--port=-1"}, "'-1'"},
      {{"preview", "--card", "c.json", "--port", "80a"}, "'80a'"},
      {{"preview", "--card", "c.json", "--port", "0x10"}, "'0x10'"},
      {{"spaces", "extra"}, "'extra'"},
      {{"publish", "--org", "\xff"}, "invalid UTF-8"},
      {{"help", "nope"}, "unrecognized subcommand 'nope'"},
  };
  Sandbox sandbox;
  for (const auto& c : cases) {
    const auto result = sandbox.run(c.args);
    // The argument list is attached to every failure, so a broken case can be told apart from the
    // others.
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(2, result.exit_code);
    EXPECT_EQ("", result.out);
    EXPECT_THAT(result.err, StartsWith("error: "));
    // The problem text is looked for only in the first line of stderr, the "error: " line.
    EXPECT_THAT(result.err.substr(0, result.err.find('\n')), HasSubstr(c.problem));
    EXPECT_THAT(result.err, HasSubstr("\nUsage: quarn-ruvaz "));
    // Every usage error ends with the same pointer to --help.
    EXPECT_THAT(result.err, EndsWith("\nFor more information, try '--help'.\n"));
  }
}

TEST(Grammar, AcceptedFormsReachTheCommand) {
  Sandbox sandbox;
  // edit accepts anything its grammar allows and always stops with its guidance.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"edit"}, {"delete"}, {"edit", "--space=eng", "spaces/A/messages/B"}, {"delete", "--", "-m"},
           {"edit", "--space", ""}}) {
    // "--" makes "-m" a positional message rather than an option, and an empty --space value is
    // accepted here, unlike the empty --card value above.
    const auto result = sandbox.run(args);
    EXPECT_EQ(2, result.exit_code) << testing::PrintToString(args);
    EXPECT_EQ("", result.out);
    // The guidance text appears on stderr, and reaching it shows that the parser accepted the
    // arguments.
    EXPECT_THAT(result.err, StartsWith("quarn-ruvaz posts via"));
  }
  // The port bounds are valid; the failure comes from the missing card file, not the parser.
  for (const char* port : {"0", "65535", "00080"}) {
    // 00080 shows that leading zeros are accepted as decimal; the card path inside the sandbox
    // root is never created.
    const auto result = sandbox.run({"preview", "--card", sandbox.root() + "/none.json", "--port", port});
    EXPECT_EQ(1, result.exit_code) << port;
    EXPECT_THAT(result.err, StartsWith("Error: reading card file ")) << port;
  }
}

}  // namespace
}  // namespace qrtest
