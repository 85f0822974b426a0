#include "preview/preview_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace qr {

namespace {

// MSG_NOSIGNAL: a client that has gone away must not end the server with SIGPIPE.
void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

Result<UniqueFd> listen_on_loopback(std::uint16_t port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return os_error(errno);
  // The server closes every connection itself, which leaves them in TIME_WAIT on this port;
  // without this a restarted preview could not bind for a minute after serving.
  const int on = 1;
  if (::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return os_error(errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), SOMAXCONN) != 0) {
    return os_error(errno);
  }
  return fd;
}

void serve_forever(const UniqueFd& listener, const PreviewResponses& responses) {
  for (;;) {
    const UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid()) continue;
    char buffer[4096];
    const ssize_t n = ::recv(connection.get(), buffer, sizeof buffer, 0);
    const std::string_view request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    send_all(connection.get(), respond(responses, request));
  }
}

}  // namespace qr
