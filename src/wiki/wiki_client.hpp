#pragma once
// Where the wiki is, how the tool authenticates to it, and the client each caller talks through.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/http_client.hpp"
#include "core/json.hpp"

namespace qr {

/// QUARN_WIKI_BASE as set, when it is valid UTF-8 and not blank; else the default wiki origin.
std::string wiki_base();

/// The API token from /var/run/quarn/api-key, else <configuration directory>/quarn-wiki/token,
/// trimmed; empty when neither gives one. Never shown anywhere.
std::string wiki_token();

/// "quarn-ruvaz-<org>", the org verbatim.
std::string page_slug(std::string_view org);

/// "/api/v1/pages/<slug>". The slug stays one path segment (percent-encoded as needed): the org
/// comes from files a wiki page can write, and a slash or dot-dot in it must not turn an
/// authenticated request towards another resource.
std::string page_path(std::string_view slug);

/// "quarn-ruvaz — <org> Org Config", the page's title.
std::string page_title(std::string_view org);

/// How one caller presents itself to the wiki.
struct WikiIdentity {
  std::string user_agent;
  std::string token;          // sent as a bearer only when not empty
  std::chrono::milliseconds timeout;
};

/// publish: "quarn-ruvaz/<version>", always the bearer, 20 s.
WikiIdentity publish_identity(std::string token);
/// install's org config fetch: "quarn-ruvaz", the bearer only with a token, 10 s.
WikiIdentity install_identity(std::string token);

/// An HTTP client that prefixes every path with the wiki base and sends the caller's identity.
class WikiClient {
 public:
  static Result<WikiClient> create(std::string base, WikiIdentity identity);

  const std::string& base() const { return base_; }
  /// GET <base><path>.
  Result<HttpResponse> get(std::string_view path);
  /// POST <base><path> with the compact JSON body (members in key order).
  Result<HttpResponse> post_json(std::string_view path, const Json& body);

 private:
  WikiClient(HttpClient client, std::string base, WikiIdentity identity);
  HeaderList headers() const;
  HttpClient client_;
  std::string base_;
  WikiIdentity identity_;
};

/// The body as text when the request got a 2xx answer; nothing otherwise.
std::optional<std::string> success_text(const Result<HttpResponse>& response);

/// `text` parsed as JSON, or nothing when it is not JSON.
std::optional<Json> lenient_json(std::string_view text);

}  // namespace qr
