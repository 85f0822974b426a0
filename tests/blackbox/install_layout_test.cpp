// `cmake --install` lays the tool out like any other: the binary, its manual page and its bash
// completion, under whatever prefix is asked for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "onboarding/bash_completion.hpp"
#include "support/sandbox.hpp"

namespace qrtest {
namespace {

const std::string kCompletionSource = std::string(QR_SOURCE_DIR) + "/completions/quarn-ruvaz.bash";

RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
  RunOptions options;
  options.program = program;
  options.args = args;
  options.env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"}};
  return run_tool(options);
}

TEST(InstallLayout, PutsBinaryManualAndCompletionUnderThePrefix) {
  TempDir dir;
  const std::string prefix = dir.path() + "/a prefix";  // a space must not split the path
  const auto installed = run_program(QR_CMAKE_COMMAND, {"--install", QR_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(0, installed.exit_code) << installed.out << installed.err;

  const auto version = run_program(prefix + "/bin/quarn-ruvaz", {"--version"});
  EXPECT_EQ(0, version.exit_code);
  EXPECT_EQ("quarn-ruvaz 2.0.3\n", version.out);
  EXPECT_EQ(0755, file_mode(prefix + "/bin/quarn-ruvaz"));

  EXPECT_EQ(read_file(std::string(QR_SOURCE_DIR) + "/docs/quarn-ruvaz.1"),
            read_file(prefix + "/share/man/man1/quarn-ruvaz.1"));
  EXPECT_EQ(0644, file_mode(prefix + "/share/man/man1/quarn-ruvaz.1"));

  EXPECT_EQ(read_file(kCompletionSource), read_file(prefix + "/share/bash-completion/completions/quarn-ruvaz"));
  EXPECT_EQ(0644, file_mode(prefix + "/share/bash-completion/completions/quarn-ruvaz"));
}

// The completion offers the commands of the help, in its order (`help` needs no completing), and
// is the line that `install` writes for the user.
TEST(InstallLayout, CompletionOffersEveryCommandOfTheHelp) {
  Sandbox sandbox;
  const std::string help = sandbox.run({"--help"}).out;
  std::string words;
  std::istringstream lines(help.substr(help.find("Commands:\n") + 10));
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name == "help") continue;
    words += (words.empty() ? "" : " ") + name;
  }
  EXPECT_EQ("complete -W \"" + words + "\" quarn-ruvaz\n", read_file(kCompletionSource));
  EXPECT_EQ(std::string(qr::kCompletionLine) + "\n", read_file(kCompletionSource));
}

}  // namespace
}  // namespace qrtest
