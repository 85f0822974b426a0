/*
 * Sends HTTP and HTTPS requests through one reused libcurl easy handle and decodes the answers to
 * UTF-8 text. create initialises libcurl once per process and makes the handle. get and post both
 * go through perform, which resets the handle, sets its options, collects the body through
 * append_body and turns a transport failure into a one-line error with URL queries removed.
 * HttpResponse::text takes the charset from a byte-order mark or from Content-Type and converts
 * with iconv, falling back to lossy UTF-8.
 */
#include "core/http_client.hpp"

#include <curl/curl.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "core/env.hpp"
#include "core/text.hpp"

namespace qr {

struct HttpClient::Handle {
  CURL* curl = nullptr;
  long timeout_ms = 0;
  // The buffer lives with the handle, so the pointer given to CURLOPT_ERRORBUFFER stays valid for
  // every request.
  char error_buffer[CURL_ERROR_SIZE] = {};

  ~Handle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

namespace {

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  // Returning fewer bytes than were received would make libcurl abort the transfer.
  return size * count;
}

bool is_directory(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Trust the system store through its hashed directory, so OpenSSL loads only the issuer it needs
// instead of parsing the whole bundle on every start. SSL_CERT_FILE and SSL_CERT_DIR replace the
// roots, as OpenSSL's own tools read them.
void configure_roots(CURL* curl) {
  const auto file = env_var("SSL_CERT_FILE");
  const auto dir = env_var("SSL_CERT_DIR");
  const bool has_file = file && !file->empty();
  const bool has_dir = dir && !dir->empty();
  if (has_file || has_dir) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, has_file ? file->c_str() : nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, has_dir ? dir->c_str() : nullptr);
    return;
  }
  // This is checked once per process; without the directory, libcurl keeps its default roots.
  static const bool hashed_store = is_directory("/etc/ssl/certs");
  if (hashed_store) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string charset_of(std::string_view content_type) {
  const std::string lowered = lower(content_type);
  const auto pos = lowered.find("charset=");
  if (pos == std::string::npos) return {};
  // 8 is the length of "charset=", so "text/plain; Charset=\"UTF-16LE\"; x" yields "utf-16le".
  std::string value = lowered.substr(pos + 8);
  value = value.substr(0, value.find_first_of("; \t"));
  value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
  return value;
}

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Converts `bytes` from `charset` to UTF-8, an undecodable byte becoming U+FFFD; nothing when
// the charset is unknown.
std::optional<std::string> convert_to_utf8(std::string_view bytes, const std::string& charset) {
  iconv_t opened = iconv_open("UTF-8", charset.c_str());
  if (opened == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const std::unique_ptr<void, IconvCloser> cd(opened);
  std::string out;
  // iconv needs a non-const input pointer, so the bytes are copied first.
  std::string in(bytes);
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t rc = iconv(opened, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, sizeof buffer - out_left);
    // E2BIG only means the 4 KiB buffer filled, and the loop goes on. Any other failure is an
    // invalid or incomplete input byte, which becomes U+FFFD and is skipped one byte at a time.
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++in_ptr;
      --in_left;
    }
  }
  return out;
}

// A failure description on one line, whatever the library put in its buffer.
std::string one_line(std::string_view description) {
  std::string out(trim(description));
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return out;
}

}  // namespace

std::optional<std::string> HttpResponse::text() const {
  if (!body_complete) return std::nullopt;
  std::string_view bytes = body;
  std::string charset = charset_of(content_type);
  // A byte-order mark overrides the Content-Type charset and is not kept as part of the text.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    charset = "utf-8";
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    bytes.remove_prefix(2);
    charset = "utf-16le";
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    bytes.remove_prefix(2);
    charset = "utf-16be";
  }
  if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
    // An unknown charset, or UTF-8 itself, falls through to the lossy UTF-8 decoding below.
    if (auto converted = convert_to_utf8(bytes, charset)) return *converted;
  }
  return utf8_lossy(bytes);
}

HttpClient::HttpClient(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

Result<HttpClient> HttpClient::create(std::chrono::milliseconds timeout) {
  // curl_global_init runs once per process; if it failed, every later create fails too.
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  auto handle = std::make_unique<Handle>();
  if (global == CURLE_OK) handle->curl = curl_easy_init();
  if (handle->curl == nullptr) return make_error("failed to initialise the HTTP client");
  handle->timeout_ms = static_cast<long>(timeout.count());
  return HttpClient(std::move(handle));
}

Result<HttpResponse> HttpClient::get(const std::string& url, const HeaderList& headers) {
  return perform(url, headers, nullptr);
}

Result<HttpResponse> HttpClient::post(const std::string& url, const HeaderList& headers,
                                      std::string_view body) {
  return perform(url, headers, &body);
}

Result<HttpResponse> HttpClient::perform(const std::string& url, const HeaderList& headers,
                                         const std::string_view* body) {
  CURL* curl = handle_->curl;
  curl_easy_reset(curl);  // keeps the connection cache, so later requests reuse connections
  // Clearing the buffer means a failure that leaves no message falls back to curl_easy_strerror
  // instead of repeating text from an earlier request.
  handle_->error_buffer[0] = '\0';

  HttpResponse response;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Every peer speaks HTTP(S); a stored URL must not make the client read a local file or talk
  // another protocol.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // NOSIGNAL stops libcurl from using signals, for example for its resolver timeouts.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, handle_->timeout_ms);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle_->error_buffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  configure_roots(curl);

  Slist list;
  for (const auto& [name, value] : headers) {
    const std::string line = name + ": " + value;
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return make_error("out of memory building request headers");
    // curl_slist_append returns the head of the grown list, which still holds the old nodes, so
    // the old pointer is released before the result is adopted. If the append fails, the old list
    // stays owned and is freed on return.
    list.release();
    list.reset(grown);
  }
  if (body != nullptr) {
    // curl would otherwise wait up to a second for a "100 Continue" on larger bodies.
    curl_slist* grown = curl_slist_append(list.get(), "Expect:");
    if (grown == nullptr) return make_error("out of memory building request headers");
    list.release();
    list.reset(grown);
    // POSTFIELDS does not copy the body, so `body` must outlive curl_easy_perform. Its size is
    // given explicitly so that a body containing zero bytes is sent whole.
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  if (list) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());

  // The header list must stay alive until this call finishes; `list` is freed only when perform
  // returns.
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // Once the final status has arrived the peer has answered; a body that breaks off or stalls
  // afterwards leaves an answer whose body cannot be read, not a failed request.
  if (rc != CURLE_OK && status < 200) {
    // The buffer text is usually more specific than the generic code description. A timeout before
    // any status becomes an error, while one after a 200 head becomes a response with
    // body_complete false.
    const char* description =
        handle_->error_buffer[0] != '\0' ? handle_->error_buffer : curl_easy_strerror(rc);
    return make_error(one_line(strip_url_queries(description)));
  }
  response.status = status;
  response.body_complete = rc == CURLE_OK;
  const char* content_type = nullptr;
  // The Content-Type string belongs to the handle and becomes invalid at the next reset, so it is
  // copied.
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK && content_type) {
    response.content_type = content_type;
  }
  return response;
}

std::string strip_url_queries(std::string_view text) {
  const auto ends_token = [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '>' ||
           c == ')' || c == ']' || c == '`';
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto scheme = text.find("://", i);
    if (scheme == std::string_view::npos) break;
    std::size_t j = scheme + 3;
    while (j < text.size() && !ends_token(text[j]) && text[j] != '?') ++j;
    out.append(text.substr(i, j - i));
    if (j < text.size() && text[j] == '?') {
      while (j < text.size() && !ends_token(text[j])) ++j;
    }
    i = j;
  }
  // When the text holds no URL, i is 0 and the whole text is copied; min keeps i within the text.
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

}  // namespace qr
