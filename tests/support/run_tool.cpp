/*
 * Starts the tool as a child process with three pipes and a built environment, then either drives
 * it to completion or keeps it running. spawn forks and execs with argv and envp prepared
 * beforehand. run_tool feeds stdin and drains stdout and stderr with poll until both close or the
 * deadline passes. BackgroundTool keeps stderr for incremental reads and reaps the child on demand
 * or on destruction; the child leads its own process group, so a group kill also reaches anything
 * it started.
 */
#include "support/run_tool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qrtest {

namespace {

struct Pipes {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
};

pid_t spawn(const RunOptions& options, Pipes& pipes) {
  // O_CLOEXEC keeps these pipes out of the executed program; the dup2 calls below give it only
  // descriptors 0, 1 and 2 without that flag.
  if (::pipe2(pipes.in, O_CLOEXEC) != 0 || ::pipe2(pipes.out, O_CLOEXEC) != 0 ||
      ::pipe2(pipes.err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::string binary = options.program.empty() ? tool_path() : options.program;
  std::vector<std::string> argv_storage;
  // argv0 may differ from the binary that is actually executed.
  argv_storage.push_back(options.argv0.empty() ? binary : options.argv0);
  argv_storage.insert(argv_storage.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_storage;
  bool has_path = false;
  for (const auto& [key, value] : options.env) {
    env_storage.push_back(key + "=" + value);
    has_path = has_path || key == "PATH";
  }
  if (!has_path) env_storage.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
  // In the sanitizer build a finding in the tool must end it the way the suite asked for.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = std::getenv(name);
    // A value the test set itself wins over the one inherited from the suite's environment.
    if (value != nullptr && options.env.count(name) == 0) env_storage.push_back(std::string(name) + "=" + value);
  }
  // The char* arrays point into the storage vectors, which must outlive execve; both are built
  // before fork, so the child only has to dup2, chdir and exec.
  std::vector<char*> argv;
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(pipes.in[0], 0);
    ::dup2(pipes.out[1], 1);
    ::dup2(pipes.err[1], 2);
    ::setpgid(0, 0);
    // Exit 126 means the directory could not be entered and 127 that exec failed; both reach the
    // parent as ordinary exit codes.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipes.in[0]);
  ::close(pipes.out[1]);
  ::close(pipes.err[1]);
  // The parent keeps only in[1], out[0] and err[0]; closing the child's ends lets reads see end of
  // file once the child exits.
  return pid;
}

// A process ended by a signal yields -1.
int decode_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string tool_path() {
  // QR_TOOL in the test process's environment overrides the built-in QR_BINARY path.
  if (const char* override_path = std::getenv("QR_TOOL")) return override_path;
  return QR_BINARY;
}

RunResult run_tool(const RunOptions& options) {
  Pipes pipes;
  const pid_t pid = spawn(options, pipes);
  // A write to a child that closed its stdin then fails with EPIPE instead of ending the test
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  RunResult result;
  std::string_view pending_in = options.stdin_data;
  int in_fd = pipes.in[1];
  // With nothing to send, stdin closes at once so the tool sees end of input; with close_stdin
  // false it stays open.
  if (pending_in.empty() && options.close_stdin) {
    ::close(in_fd);
    in_fd = -1;
  }
  int out_fd = pipes.out[0];
  int err_fd = pipes.err[0];
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  bool killed = false;
  // The loop runs until both output pipes reach end of file; stdin is polled only while bytes
  // remain to send.
  while (out_fd >= 0 || err_fd >= 0) {
    std::vector<pollfd> fds;
    if (out_fd >= 0) fds.push_back({out_fd, POLLIN, 0});
    if (err_fd >= 0) fds.push_back({err_fd, POLLIN, 0});
    if (in_fd >= 0 && !pending_in.empty()) fds.push_back({in_fd, POLLOUT, 0});
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // At the deadline both the group and the child itself are killed; the output gathered so far
    // is kept.
    if (left.count() <= 0) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // Each poll waits at most one second, so the deadline is checked again regularly.
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left.count(), 1000))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const auto& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in_fd) {
        const ssize_t n = ::write(in_fd, pending_in.data(), pending_in.size());
        if (n > 0) pending_in.remove_prefix(static_cast<std::size_t>(n));
        // With close_stdin false a fully written stdin stays open; a write error closes it either
        // way.
        if (n < 0 || pending_in.empty()) {
          if (options.close_stdin || n < 0) {
            ::close(in_fd);
            in_fd = -1;
          }
        }
        continue;
      }
      char buffer[8192];
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      // Data goes to out or err by descriptor; a read of zero or an error closes that stream.
      std::string& sink = p.fd == out_fd ? result.out : result.err;
      if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(p.fd);
        (p.fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  // Any descriptor still open, such as a kept-open stdin or streams left after a kill, is closed
  // before reaping.
  if (in_fd >= 0) ::close(in_fd);
  if (out_fd >= 0) ::close(out_fd);
  if (err_fd >= 0) ::close(err_fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // waitpid always runs, so no zombie is left; a timeout kill reports -1 whatever the status says.
  result.exit_code = killed ? -1 : decode_status(status);
  return result;
}

BackgroundTool::BackgroundTool(const RunOptions& options) {
  Pipes pipes;
  pid_ = spawn(options, pipes);
  ::close(pipes.in[1]);
  out_fd_ = pipes.out[0];
  err_fd_ = pipes.err[0];
}

BackgroundTool::~BackgroundTool() {
  // A child that has not been reaped yet is killed along with its group and then waited for.
  if (!reaped_) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  if (err_fd_ >= 0) ::close(err_fd_);
}

std::string BackgroundTool::wait_for_stderr_lines(int lines, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Newlines are counted over everything gathered so far, across calls; the loop also stops once
  // stderr closes.
  while (std::count(err_.begin(), err_.end(), '\n') < lines && err_fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{err_fd_, POLLIN, 0};
    // Poll waits only for the time that is left, so the call returns close to its deadline.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(err_fd_, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(err_fd_);
      err_fd_ = -1;
      break;
    }
    err_.append(buffer, static_cast<std::size_t>(n));
  }
  return err_;
}

int BackgroundTool::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reaped_) {
    // A non-blocking waitpid runs every 10 ms until the child is reaped or the deadline passes.
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
      reaped_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    ::usleep(10000);
  }
  // A huge line count makes this read stderr until end of file, for at most 200 ms, so err() holds
  // the final output.
  wait_for_stderr_lines(1 << 20, std::chrono::milliseconds(200));
  return decode_status(status_);
}

bool BackgroundTool::running() {
  if (reaped_) return false;
  // A successful check reaps the child, so later calls and the destructor do not wait for it
  // again.
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

}  // namespace qrtest
