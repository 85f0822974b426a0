/*
 * Serves scripted answers on loopback from a background thread, handling one connection at a time.
 * serve polls the listening socket with a short timeout so it can notice stopping_, then accepts a
 * client. It drains the request with read_request, sends answer_ unchanged and closes the client.
 * The destructor raises stopping_, shuts the socket down and joins the thread before closing the
 * descriptor. Because of that order, the thread never polls a closed fd.
 */
#include "support/scripted_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/fake_server.hpp"

namespace qrtest {

namespace {

// The request's head and the Content-Length bytes after it.
void read_request(int fd) {
  std::string data;
  char buffer[4096];
  // npos means the total length is unknown until the blank line ending the head has arrived.
  std::size_t wanted = std::string::npos;
  while (data.size() < wanted) {
    pollfd p{fd, POLLIN, 0};
    // Two seconds of silence, or a poll error, ends the read, and the answer is still sent.
    if (::poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    data.append(buffer, static_cast<std::size_t>(n));
    const auto head_end = data.find("\r\n\r\n");
    if (wanted == std::string::npos && head_end != std::string::npos) {
      std::size_t length = 0;
      const auto header = data.find("\r\nContent-Length: ");
      // 18 is the length of "\r\nContent-Length: "; the match is case-sensitive and needs exactly
      // one space. For example, head_end 100 with length 5 gives wanted = 100 + 4 + 5 = 109 bytes.
      if (header != std::string::npos && header < head_end) length = std::strtoul(data.c_str() + header + 18, nullptr, 10);
      wanted = head_end + 4 + length;
    }
  }
}

}  // namespace

// thread_ is declared last, so serve starts only after answer_, port_ and fd_ are set.
ScriptedServer::ScriptedServer(std::string answer)
    : answer_(std::move(answer)), fd_(listen_on_loopback(&port_)), thread_([this] { serve(); }) {}

ScriptedServer::~ScriptedServer() {
  // The flag is set before the shutdown, so the loop exits on its next check instead of waiting
  // for another client.
  stopping_ = true;
  ::shutdown(fd_, SHUT_RDWR);
  thread_.join();
  ::close(fd_);
}

void ScriptedServer::serve() {
  while (!stopping_) {
    pollfd p{fd_, POLLIN, 0};
    // The 100 ms timeout bounds how long a stop request waits to be seen.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // A client is counted as soon as it is accepted, even if it then sends nothing.
    ++connections_;
    read_request(client);
    (void)::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    ::close(client);
  }
}

}  // namespace qrtest
