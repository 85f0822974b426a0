#pragma once
// The program's one HTTP client: a thin owner of a libcurl easy handle.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace qr {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
  long status = 0;
  std::string body;          // raw bytes, possibly cut short (see body_complete)
  std::string content_type;  // the Content-Type value, empty when none was sent
  bool body_complete = true;  // false when the answer broke off or stalled after its head

  bool is_success() const { return status >= 200 && status <= 299; }

  /// The body decoded as text: the charset that Content-Type names (UTF-8 when none), a
  /// byte-order mark taking precedence and dropped, undecodable bytes as U+FFFD. Nothing when
  /// the body could not be read whole.
  std::optional<std::string> text() const;
};

/// One libcurl handle: requests made through one client reuse its connections.
class HttpClient {
 public:
  /// A client whose every request must finish within `timeout`.
  static Result<HttpClient> create(std::chrono::milliseconds timeout);

  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  ~HttpClient();

  /// A transport failure is an error whose message is a one-line description without any
  /// URL query; an answer of any status is a response.
  Result<HttpResponse> get(const std::string& url, const HeaderList& headers = {});
  Result<HttpResponse> post(const std::string& url, const HeaderList& headers, std::string_view body);

 private:
  struct Handle;
  explicit HttpClient(std::unique_ptr<Handle> handle);
  Result<HttpResponse> perform(const std::string& url, const HeaderList& headers,
                               const std::string_view* body);
  std::unique_ptr<Handle> handle_;
};

/// `text` with the query of every URL in it removed, so no secret parameter can be shown.
std::string strip_url_queries(std::string_view text);

}  // namespace qr
