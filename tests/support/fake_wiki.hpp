#pragma once
// A loopback stand-in for the wiki's pages API: pages and their files in memory, files served raw,
// every request recorded.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_server.hpp"

namespace qrtest {

struct WikiPage {
  std::map<std::string, std::string> files;  // path -> raw content
  std::string org;                           // set by a transfer
  std::string visibility;                    // set by a visibility update
};

class FakeWiki {
 public:
  /// With a token, every request without "Authorization: Bearer <token>" is answered 401.
  explicit FakeWiki(std::string token = "");
  FakeWiki(const FakeWiki&) = delete;
  FakeWiki& operator=(const FakeWiki&) = delete;

  std::string origin() const { return server_.origin(); }
  void add_page(const std::string& slug, std::map<std::string, std::string> files = {});
  std::optional<WikiPage> page(const std::string& slug) const;
  /// The file's content, or nothing when the page or the file does not exist.
  std::optional<std::string> file(const std::string& slug, const std::string& path) const;

  /// Answers requests for `method` and `path` with `reply` instead of the wiki's own answer.
  void override_route(const std::string& method, const std::string& path, Reply reply);

  std::vector<RecordedRequest> requests() const { return server_.requests(); }
  /// "<method> <target>" for every request, in order.
  std::vector<std::string> request_lines() const;

 private:
  Reply answer(const RecordedRequest& request);

  mutable std::mutex mutex_;
  std::map<std::string, WikiPage> pages_;
  std::map<std::pair<std::string, std::string>, Reply> overrides_;
  std::string token_;
  FakeServer server_;  // last: its thread must stop before the pages go
};

}  // namespace qrtest
