#pragma once
// Loopback HTTP(S) servers that record every request and answer as a test tells them.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace qrtest {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query exactly as sent
  std::multimap<std::string, std::string> headers;  // names lower-cased
  std::string body;

  /// The first value of the header, or "" when it was not sent.
  std::string header(const std::string& name) const;
  bool has_header(const std::string& name) const;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain";
};

/// An HTTP server on 127.0.0.1 with a port of its own; answers through `handler`.
class FakeServer {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  /// Plain HTTP.
  explicit FakeServer(Handler handler = nullptr);
  /// HTTPS with the given certificate and key files.
  FakeServer(const std::string& cert_file, const std::string& key_file, Handler handler = nullptr);
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  ~FakeServer();

  int port() const { return port_; }
  /// "http://127.0.0.1:<port>" (or https).
  std::string origin() const;
  std::vector<RecordedRequest> requests() const;
  void set_handler(Handler handler);

 private:
  void start();
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  Handler handler_;
};

/// A TCP listener on 127.0.0.1 that accepts connections and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  int port() const { return port_; }

 private:
  int port_ = 0;  // set while fd_ is initialised, so declared first
  int fd_ = -1;
};

/// A loopback port with nothing listening on it.
int unused_port();

/// A socket listening on 127.0.0.1 on a port the system chose; its port goes to `port`.
int listen_on_loopback(int* port);

/// A certificate authority made for this test run, and a server certificate it signed for
/// 127.0.0.1, localhost and the host of the default wiki origin.
struct TestCa {
  TestCa();
  ~TestCa();  // removes its directory
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;
  std::string dir;
  std::string ca_cert;
  std::string server_cert;
  std::string server_key;
};

/// The process-wide test CA, created on first use.
const TestCa& test_ca();

}  // namespace qrtest
