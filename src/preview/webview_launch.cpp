#include "preview/webview_launch.hpp"

#include <fcntl.h>
#include <poll.h>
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

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

bool make_pipe(Pipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pipe.read_end = UniqueFd(fds[0]);
  pipe.write_end = UniqueFd(fds[1]);
  return true;
}

// Reads both pipes to their end, so a child that writes much never blocks on a full pipe.
void drain(UniqueFd& first, UniqueFd& second) {
  std::vector<UniqueFd*> open{&first, &second};
  char buffer[4096];
  while (!open.empty()) {
    std::vector<pollfd> fds;
    for (const UniqueFd* fd : open) fds.push_back({fd->get(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      // Closed pipes make a writing child fail instead of blocking the wait for it.
      first = UniqueFd();
      second = UniqueFd();
      return;
    }
    for (std::size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *open[i] = UniqueFd();
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}

}  // namespace

std::string webview_page_url(const std::string& base_template, unsigned port) {
  const std::string base = replace_all(base_template, "{{port}}", std::to_string(port));
  if (base.empty()) return base;
  return base + "preview.html";
}

void launch_webview(const std::string& tab_name, const std::string& url) {
  Pipe out;
  Pipe err;
  if (!make_pipe(out) || !make_pipe(err)) return;
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), out.write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), err.write_end.get(), STDERR_FILENO);

  std::vector<std::string> args{"quarn-cli", "ferrule", "webview", "open-or-refresh",
                                "--name",    tab_name,  "--url",   url};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  if (::posix_spawnp(&pid, "quarn-cli", actions.get(), nullptr, argv.data(), environ) != 0) return;
  const Child child(pid);
  // Only the child may hold the write ends, or the reads below would never see the end.
  out.write_end = UniqueFd();
  err.write_end = UniqueFd();
  drain(out.read_end, err.read_end);
}

}  // namespace qr
