/*
 * Implements the recording HTTP(S) servers and the socket helpers for tests. FakeServer routes
 * every method and path to one lambda, which stores a RecordedRequest under the mutex and answers
 * with the current handler. The server binds a system-chosen loopback port and then listens on its
 * own thread. listen_on_loopback backs SilentServer and unused_port, and TestCa makes a throwaway
 * CA and server certificate with the openssl command line.
 */
#include "support/fake_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <httplib.h>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "core/constants.hpp"
#include "support/sandbox.hpp"

namespace qrtest {

namespace {

// Lower-cases byte by byte through unsigned char, since tolower on a negative char is undefined;
// this lets header lookups ignore case.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
  // Stored names are lower-cased in start(), so the queried name is lowered to match them.
  const auto it = headers.find(lower(name));
  return it == headers.end() ? std::string() : it->second;
}

bool RecordedRequest::has_header(const std::string& name) const { return headers.count(lower(name)) > 0; }

FakeServer::FakeServer(Handler handler) : server_(std::make_unique<httplib::Server>()), handler_(std::move(handler)) {
  start();
}

FakeServer::FakeServer(const std::string& cert_file, const std::string& key_file, Handler handler)
    : server_(std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str())),
      tls_(true),
      handler_(std::move(handler)) {
  start();
}

void FakeServer::start() {
  auto respond = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest recorded;
    recorded.method = req.method;
    recorded.target = req.target;
    for (const auto& [name, value] : req.headers) recorded.headers.emplace(lower(name), value);
    recorded.body = req.body;
    // The handler is copied under the lock and called outside it, so a handler may call requests()
    // or set_handler() without deadlock, and the request is already recorded before the handler
    // runs.
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(recorded);
      handler = handler_;
    }
    // Without a handler the answer is Reply's defaults: status 200, an empty body and text/plain.
    const Reply reply = handler ? handler(recorded) : Reply{};
    res.status = reply.status;
    res.set_content(reply.body, reply.content_type.c_str());
  };
  // One catch-all pattern for each method, so every path reaches respond.
  const std::string any = R"(.*)";
  server_->Get(any, respond);
  server_->Post(any, respond);
  server_->Put(any, respond);
  server_->Delete(any, respond);
  server_->Patch(any, respond);
  // Headers and body go out as separate writes; without this each answer waits for a delayed ACK.
  server_->set_tcp_nodelay(true);
  // bind_to_any_port picks a free port on the loopback address; a non-positive result is treated
  // as failure.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake server could not bind");
  // listen_after_bind blocks, so it runs on its own thread; the constructor spins until the server
  // reports running, so origin() is usable at once.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeServer::~FakeServer() {
  // stop() ends listen_after_bind on the worker thread, which is joined before server_ and the
  // records are destroyed.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeServer::origin() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordedRequest> FakeServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FakeServer::set_handler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

// The socket listens but is never accepted from: the kernel completes connections into its backlog
// of 16, so clients connect and then wait for bytes that never come.
SilentServer::SilentServer() : fd_(listen_on_loopback(&port_)) {}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

int listen_on_loopback(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // sin_port is left zero, so bind lets the system choose a port; getsockname then reads the
  // chosen port back into addr.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("could not listen on the loopback address");
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

int unused_port() {
  int port = 0;
  ::close(listen_on_loopback(&port));
  // The socket is already closed, so nothing listens on the returned port.
  return port;
}

TestCa::TestCa() {
  // mkdtemp replaces the XXXXXX in place, so pattern names the created directory afterwards.
  char pattern[] = "/tmp/qr-test-ca-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir = pattern;
  ca_cert = dir + "/ca.pem";
  server_cert = dir + "/server.pem";
  server_key = dir + "/server.key";
  // The wiki's own name too, so requests to the default origin can be tunnelled to a fake.
  const std::string wiki_host(qr::kDefaultWikiOrigin.substr(qr::kDefaultWikiOrigin.find("://") + 3));
  // The extension file holds the subject alternative names the server certificate is signed with.
  write_file(dir + "/san.cnf", "subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:" + wiki_host + "\n");
  const std::string script =
      "cd '" + dir + "' && "
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem -days 2 "
      "-subj '/CN=quarn-ruvaz test CA' 2>/dev/null && "
      "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
      "-subj '/CN=127.0.0.1' 2>/dev/null && "
      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
      "-days 2 -extfile san.cnf 2>/dev/null";
  // A failing step breaks the chain of && and gives a nonzero status, which throws.
  if (std::system(script.c_str()) != 0) throw std::runtime_error("could not create the test CA");
}

TestCa::~TestCa() {
  std::error_code ignored;
  // Errors are ignored, so destruction never throws.
  std::filesystem::remove_all(dir, ignored);
}

const TestCa& test_ca() {
  // A function-local static is built once on first call, even when several threads call at once,
  // and destroyed at exit, which removes the directory.
  static const TestCa ca;
  return ca;
}

}  // namespace qrtest
