// The manual page and the built-in help tell the same story: every command, every option with its
// value name, every about and help text, word for word.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/sandbox.hpp"

namespace qrtest {
namespace {

const std::string kManual = std::string(QR_SOURCE_DIR) + "/docs/quarn-ruvaz.1";
const std::string kGroff = "/usr/bin/groff";

struct HelpRow {
  std::string left;   // "--space <SPACE>", "[MESSAGE]", "-h, --help"
  std::string right;  // the help text, with its default; empty for an option listed bare
};

struct HelpPage {
  std::string about;
  std::vector<HelpRow> rows;  // arguments, options and commands, in the order shown
};

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t indent_of(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

// The columns of the help are separated by at least two spaces; a value name never holds two.
HelpPage parse_help(const std::string& text) {
  HelpPage page;
  const auto lines = split_lines(text);
  page.about = lines.at(0);
  bool in_table = false;
  for (const auto& line : lines) {
    if (line == "Arguments:" || line == "Options:" || line == "Commands:") {
      in_table = true;
      continue;
    }
    if (!in_table || line.empty() || indent_of(line) == 0) continue;
    const std::string body = line.substr(indent_of(line));
    const auto gap = body.find("  ");
    if (gap == std::string::npos) {
      page.rows.push_back({body, ""});
    } else {
      page.rows.push_back({body.substr(0, gap), body.substr(body.find_first_not_of(' ', gap))});
    }
  }
  return page;
}

// Typesetting may turn the ASCII hyphen and quotes into their typographic forms and re-break lines;
// neither changes the text.
std::string normalized(const std::string& text) {
  static const std::pair<std::string, std::string> kTypographic[] = {
      {"\u2010", "-"}, {"\u2212", "-"}, {"\u2018", "`"}, {"\u2019", "'"}, {"\u201C", "\""}, {"\u201D", "\""},
  };
  std::string plain = text;
  for (const auto& [from, to] : kTypographic) {
    for (auto pos = plain.find(from); pos != std::string::npos; pos = plain.find(from, pos + to.size())) {
      plain.replace(pos, from.size(), to);
    }
  }
  std::string out;
  bool space = false;
  for (const char c : plain) {
    if (c == ' ' || c == '\n' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

RunResult run_groff(const std::vector<std::string>& args) {
  RunOptions options;
  options.program = kGroff;
  options.args = args;
  options.env = {{"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}};
  return run_tool(options);
}

// The rendered page cut into its sections (NAME, SYNOPSIS, ...) and subsections (one per command),
// each as its lines.
struct Manual {
  std::string raw;
  std::map<std::string, std::vector<std::string>> sections;
  std::map<std::string, std::vector<std::string>> commands;

  std::string text(const std::vector<std::string>& lines) const {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return normalized(all);
  }
};

Manual render_manual() {
  const auto rendered = run_groff({"-man", "-Tutf8", "-P-cbou", "-rLL=200n", kManual});
  EXPECT_EQ(0, rendered.exit_code) << rendered.err;
  Manual manual;
  manual.raw = rendered.out;
  std::vector<std::string>* current = nullptr;
  std::string section;
  for (const auto& line : split_lines(rendered.out)) {
    if (line.empty()) continue;
    const std::size_t indent = indent_of(line);
    if (indent == 0) {
      section = line;
      current = &manual.sections[section];
    } else if (indent == 3 && section == "COMMANDS") {
      current = &manual.commands[line.substr(3)];
    } else if (current != nullptr) {
      current->push_back(line);
    }
  }
  return manual;
}

HelpPage help_of(const std::vector<std::string>& args) {
  Sandbox sandbox;
  const auto result = sandbox.run(args);
  EXPECT_EQ(0, result.exit_code);
  return parse_help(result.out);
}

TEST(Manual, IsValidTroff) {
  const auto checked = run_groff({"-man", "-Tutf8", "-ww", "-z", kManual});
  EXPECT_EQ(0, checked.exit_code);
  EXPECT_EQ("", checked.err);
}

TEST(Manual, NamesTheProgramItsVersionAndAbout) {
  const Manual manual = render_manual();
  EXPECT_THAT(manual.text(manual.sections.at("NAME")), ::testing::StartsWith("quarn-ruvaz - "));
  EXPECT_THAT(manual.text(manual.sections.at("DESCRIPTION")), ::testing::StartsWith(help_of({"--help"}).about));
  Sandbox sandbox;
  const auto version = sandbox.run({"--version"}).out;  // the footer names the same release
  EXPECT_THAT(manual.raw, ::testing::HasSubstr(version.substr(0, version.size() - 1)));
}

TEST(Manual, HasOneSectionPerCommandOpeningWithItsAbout) {
  const Manual manual = render_manual();
  const HelpPage program = help_of({"--help"});
  std::set<std::string> documented;
  for (const auto& [name, lines] : manual.commands) documented.insert(name);
  std::set<std::string> helped;
  for (const auto& row : program.rows) {
    if (row.left.starts_with("-")) continue;  // the program's own options
    helped.insert(row.left);
    ASSERT_TRUE(manual.commands.count(row.left)) << row.left;
    EXPECT_THAT(manual.text(manual.commands.at(row.left)), ::testing::StartsWith(row.right));
  }
  EXPECT_EQ(helped, documented);
}

TEST(Manual, SynopsisShowsEveryCommand) {
  const Manual manual = render_manual();
  const std::string synopsis = manual.text(manual.sections.at("SYNOPSIS"));
  for (const auto& [name, lines] : manual.commands) {
    EXPECT_THAT(synopsis, ::testing::HasSubstr("quarn-ruvaz " + name)) << name;
  }
}

// Each command's options in the page are exactly those of its help, each followed by its help
// text and default as `--help` prints them.
TEST(Manual, DocumentsEveryArgumentOfEveryCommandAsTheHelpDoes) {
  const Manual manual = render_manual();
  for (const auto& [name, lines] : manual.commands) {
    SCOPED_TRACE(name);
    const HelpPage help = help_of({name, "--help"});
    const std::string section = manual.text(lines);
    EXPECT_THAT(section, ::testing::StartsWith(help.about));
    std::set<std::string> helped;
    for (const auto& row : help.rows) {
      if (row.left == "-h, --help") continue;  // documented once, under OPTIONS
      helped.insert(row.left);
      EXPECT_THAT(section, ::testing::HasSubstr(normalized(row.left + "\n" + row.right)));
    }
    // The tags of the page's option list: a line whose paragraph follows, indented further.
    std::set<std::string> documented;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (indent_of(lines[i]) == 7 && indent_of(lines[i + 1]) == 14) documented.insert(normalized(lines[i]));
    }
    EXPECT_EQ(helped, documented);
  }
}

TEST(Manual, DocumentsTheProgramsOwnOptions) {
  const Manual manual = render_manual();
  const std::string options = manual.text(manual.sections.at("OPTIONS"));
  for (const auto& row : help_of({"--help"}).rows) {
    if (!row.left.starts_with("-")) continue;
    EXPECT_THAT(options, ::testing::HasSubstr(row.left + " " + row.right));
  }
}

TEST(Manual, ExplainsEveryExitStatusPrefixFileAndVariable) {
  const Manual manual = render_manual();
  const std::string exit_status = manual.text(manual.sections.at("EXIT STATUS"));
  for (const char* code : {"0 ", "1 ", "2 "}) EXPECT_THAT(exit_status, ::testing::HasSubstr(code));
  const std::string output = manual.text(manual.sections.at("OUTPUT"));
  for (const char* prefix : {"OK:", "WARN:", "HINT:", "Hint:", "ERROR:", "NOTE:", "FAIL:", "PREVIEW:",
                             "SPACE:", "THREAD:", "BODY:", "ORG:", "HASH:", "Error:"}) {
    EXPECT_THAT(output, ::testing::HasSubstr(prefix));
  }
  const std::string files = manual.text(manual.sections.at("FILES"));
  for (const char* file : {"ruvaz-webhooks.json", "quarn-identity.json", "quarn-wiki/token",
                           "/var/run/quarn/api-key", "$TMPDIR/quarn-ruvaz-preview-hash",
                           "$TMPDIR/quarn-ruvaz-preview/", "~/.claude/skills/quarn-ruvaz/SKILL.md",
                           "~/.bash_completion.d/quarn-ruvaz"}) {
    EXPECT_THAT(files, ::testing::HasSubstr(file));
  }
  const std::string environment = manual.text(manual.sections.at("ENVIRONMENT"));
  for (const char* variable : {"XDG_CONFIG_HOME", "HOME", "TMPDIR", "VSCODE_PROXY_URI", "QUARN_WIKI_BASE",
                               "SSL_CERT_FILE", "SSL_CERT_DIR", "https_proxy"}) {
    EXPECT_THAT(environment, ::testing::HasSubstr(variable));
  }
}

}  // namespace
}  // namespace qrtest
