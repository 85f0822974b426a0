/*
 * Builds the scratch areas that tests run the tool in. TempDir makes a uniquely named directory
 * under the system temp directory and deletes it recursively when destroyed. Sandbox places home
 * and tmp inside that directory and builds an environment pointing HOME and TMPDIR at them. It
 * then passes the environment to run_tool. The write helpers create the configuration directories
 * before writing into them. The free functions read and write whole files and report a file's
 * permission bits.
 */
#include "support/sandbox.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qrtest {

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer; on success the
  // string holds the real directory name.
  std::string pattern = (std::filesystem::temp_directory_path() / "qr-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing, and a failed removal is silently
  // ignored.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// dir_ already exists before this body runs, so both subdirectories are created inside the fresh
// directory.
Sandbox::Sandbox() {
  std::filesystem::create_directories(home());
  std::filesystem::create_directories(tmp());
}

std::map<std::string, std::string> Sandbox::env(const std::map<std::string, std::string>& extra) const {
  std::map<std::string, std::string> vars{
      {"HOME", home()},
      {"TMPDIR", tmp()},
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
  };
  // Entries in extra replace the base ones with the same key, so passing {"PATH", ""} leaves PATH
  // set to empty text rather than removed.
  for (const auto& [key, value] : extra) vars[key] = value;
  return vars;
}

RunResult Sandbox::run(const std::vector<std::string>& args, const std::string& stdin_data,
                       const std::map<std::string, std::string>& extra_env) const {
  RunOptions options;
  options.args = args;
  options.env = env(extra_env);
  options.stdin_data = stdin_data;
  return run_tool(options);
}

void Sandbox::write_config(const std::string& text) const {
  // create_directories does nothing when the directory is already there, so repeated writes are
  // fine.
  std::filesystem::create_directories(config_dir());
  write_file(config_path(), text);
}

void Sandbox::write_identity(const std::string& text) const {
  std::filesystem::create_directories(config_dir());
  write_file(config_dir() + "/quarn-identity.json", text);
}

void Sandbox::write_wiki_token(const std::string& content) const {
  std::filesystem::create_directories(config_dir() + "/quarn-wiki");
  write_file(config_dir() + "/quarn-wiki/token", content);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file whose contents are literally "<missing>" cannot be told apart from an absent one.
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content) {
  // Truncation replaces any earlier contents, and a failure to open is not reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

int file_mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits; for example, a regular file with st_mode 0100600 gives 0600.
  return static_cast<int>(st.st_mode & 07777);
}

// Only checks that the path can be stat'ed; the contents are never read.
bool system_wiki_token_present() { return file_mode("/var/run/quarn/api-key") >= 0; }

}  // namespace qrtest
