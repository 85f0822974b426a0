#pragma once
// Runs the built binary as a user would: its own environment, stdin, and captured streams.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace qrtest {

struct RunResult {
  int exit_code = -1;  // -1 when killed by a signal or the time limit
  std::string out;
  std::string err;
};

struct RunOptions {
  std::vector<std::string> args;              // after the program name
  std::map<std::string, std::string> env;     // the whole environment (PATH is added if missing)
  std::string stdin_data;
  bool close_stdin = true;                    // false: stdin stays an open, empty pipe until exit
  std::string cwd;                            // empty: inherit
  std::string argv0;                          // empty: the binary's path
  std::chrono::milliseconds timeout{60000};
  std::string program;                        // empty: the tool
};

/// The path of the binary under test.
std::string tool_path();

/// Runs the tool (or `program`) to completion.
RunResult run_tool(const RunOptions& options);

/// A tool started in the background (the preview server); killed and reaped on destruction.
class BackgroundTool {
 public:
  explicit BackgroundTool(const RunOptions& options);
  BackgroundTool(const BackgroundTool&) = delete;
  BackgroundTool& operator=(const BackgroundTool&) = delete;
  ~BackgroundTool();

  /// Reads standard error until it holds `lines` complete lines or the time runs out.
  std::string wait_for_stderr_lines(int lines, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  /// Waits for the process to end; its exit code, or -1 when it is still running after `timeout`.
  int wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool running();
  std::string err() const { return err_; }

 private:
  pid_t pid_ = -1;
  int err_fd_ = -1;
  int out_fd_ = -1;
  std::string err_;
  int status_ = -1;
  bool reaped_ = false;
};

}  // namespace qrtest
