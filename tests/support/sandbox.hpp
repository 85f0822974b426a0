#pragma once
// A scratch home for one test: HOME, the configuration directory and TMPDIR all inside it.

#include <map>
#include <string>

#include "support/run_tool.hpp"

namespace qrtest {

/// A fresh directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class Sandbox {
 public:
  Sandbox();

  std::string home() const { return dir_.path() + "/home"; }
  std::string config_dir() const { return home() + "/.config"; }
  std::string config_path() const { return config_dir() + "/ruvaz-webhooks.json"; }
  std::string tmp() const { return dir_.path() + "/tmp"; }
  std::string root() const { return dir_.path(); }

  /// HOME, TMPDIR and PATH, plus `extra` (an empty value sets the variable to the empty text).
  std::map<std::string, std::string> env(const std::map<std::string, std::string>& extra = {}) const;

  /// Runs the tool with this sandbox's environment.
  RunResult run(const std::vector<std::string>& args, const std::string& stdin_data = "",
                const std::map<std::string, std::string>& extra_env = {}) const;

  void write_config(const std::string& text) const;
  void write_identity(const std::string& text) const;
  /// The user's wiki token file (~/.config/quarn-wiki/token) with exactly `content`.
  void write_wiki_token(const std::string& content) const;

 private:
  TempDir dir_;
};

/// The whole file, or "<missing>" when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
/// The file's permission bits, or -1.
int file_mode(const std::string& path);

/// A token provisioned by the machine (/var/run/quarn/api-key) wins over the user's file; tests
/// that depend on which token is used cannot run where one exists.
bool system_wiki_token_present();

}  // namespace qrtest
