#include "preview/webview_launch.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/files.hpp"
#include "core/text.hpp"

extern char** environ;

namespace qr {

namespace {

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// A started child, reaped when this goes out of scope whatever happened in between.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }

 private:
  pid_t pid_;
};

// The child's output, both streams in one pipe; read to its end and dropped, so a child that
// writes much never blocks on a full pipe.
void drain(UniqueFd read_end) {
  char buffer[4096];
  for (;;) {
    auto n = read_some(read_end.get(), buffer, sizeof buffer);
    if (!n || *n == 0) return;
  }
}

}  // namespace

std::string webview_page_url(const std::string& base_template, unsigned port) {
  const std::string base = replace_all(base_template, "{{port}}", std::to_string(port));
  if (base.empty()) return base;
  return base + "preview.html";
}

void launch_webview(const std::string& tab_name, const std::string& url) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDERR_FILENO);

  std::vector<std::string> args{"quarn-cli", "ferrule", "webview", "open-or-refresh",
                                "--name",    tab_name,  "--url",   url};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  if (::posix_spawnp(&pid, "quarn-cli", actions.get(), nullptr, argv.data(), environ) != 0) return;
  const Child child(pid);
  // Only the child may hold the write end, or the read would never see the end. The read end is
  // closed before the wait, so a child still writing after a failed read fails instead of blocking.
  write_end = UniqueFd();
  drain(std::move(read_end));
}

}  // namespace qr
