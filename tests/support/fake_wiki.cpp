/*
 * Implements FakeWiki as the handler of a FakeServer. answer() normalises the path, then checks
 * route overrides, the bearer token and the pages prefix before dispatching on slug and action.
 * Pages live in pages_ under mutex_, which is shared by the server thread and the test's add_page,
 * page and file calls. Creating a page, transferring it, setting its visibility and uploading
 * files change the stored WikiPage, and files are served back raw as text/plain.
 */
#include "support/fake_wiki.hpp"

#include <nlohmann/json.hpp>

namespace qrtest {

namespace {

constexpr std::string_view kPages = "/api/v1/pages";

// A base URL with a trailing slash sends "//api/..."; the wiki serves it like "/api/...".
std::string route_path(const std::string& target) {
  // The query is dropped first, so overrides and routing match on the path alone; for example
  // "//api/v1/pages?x=1" becomes "/api/v1/pages".
  std::string path = target.substr(0, target.find('?'));
  while (path.size() > 1 && path[0] == '/' && path[1] == '/') path.erase(0, 1);
  return path;
}

Reply json_reply(int status, const nlohmann::json& body) { return {status, body.dump(), "application/json"}; }

}  // namespace

// The lambda only captures this; answer() runs later on the server thread, once the maps and
// token_ are built.
FakeWiki::FakeWiki(std::string token)
    : token_(std::move(token)), server_([this](const RecordedRequest& request) { return answer(request); }) {}

void FakeWiki::add_page(const std::string& slug, std::map<std::string, std::string> files) {
  std::lock_guard lock(mutex_);
  // operator[] creates the page when it is absent; an existing page keeps its org and visibility,
  // but its files are replaced.
  pages_[slug].files = std::move(files);
}

std::optional<WikiPage> FakeWiki::page(const std::string& slug) const {
  std::lock_guard lock(mutex_);
  const auto it = pages_.find(slug);
  if (it == pages_.end()) return std::nullopt;
  // A copy is returned, so callers never hold a reference into pages_ after the lock is released.
  return it->second;
}

std::optional<std::string> FakeWiki::file(const std::string& slug, const std::string& path) const {
  // Goes through page(), which takes the lock, so this method takes none itself.
  const auto found = page(slug);
  if (!found) return std::nullopt;
  const auto it = found->files.find(path);
  if (it == found->files.end()) return std::nullopt;
  return it->second;
}

void FakeWiki::override_route(const std::string& method, const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  // A later override for the same method and path replaces the earlier one.
  overrides_[{method, path}] = std::move(reply);
}

std::vector<std::string> FakeWiki::request_lines() const {
  std::vector<std::string> lines;
  for (const auto& request : requests()) lines.push_back(request.method + " " + request.target);
  return lines;
}

Reply FakeWiki::answer(const RecordedRequest& request) {
  const std::string path = route_path(request.target);
  std::lock_guard lock(mutex_);
  // Overrides come before the token check, so an overridden route answers even without
  // authorization.
  if (const auto it = overrides_.find({request.method, path}); it != overrides_.end()) return it->second;
  // An empty token turns the check off.
  if (!token_.empty() && request.header("Authorization") != "Bearer " + token_) {
    return json_reply(401, {{"error", "unauthorized"}});
  }
  if (path.compare(0, kPages.size(), kPages) != 0) return json_reply(404, {{"error", "not found"}});
  const std::string rest = path.substr(kPages.size());

  if (rest.empty()) {
    if (request.method != "POST") return json_reply(405, {{"error", "method not allowed"}});
    // With exceptions off, bad JSON parses to a discarded value, which fails is_object and gets
    // 400.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("slug") || !body["slug"].is_string()) {
      return json_reply(400, {{"error", "slug required"}});
    }
    const std::string slug = body["slug"];
    // Creating an existing slug gets 409 and leaves that page untouched.
    if (pages_.count(slug) != 0) return json_reply(409, {{"error", "exists"}});
    pages_[slug];
    return json_reply(201, {{"slug", slug}});
  }

  // "/<slug>" optionally followed by "/<action>" and, for files, "/<file path>".
  const std::string tail = rest.substr(1);
  const std::string slug = tail.substr(0, tail.find('/'));
  // For "/notes/files/a/b.md", slug is "notes" and action is "files/a/b.md"; with no second slash
  // the action is empty.
  const std::string action = tail.size() > slug.size() ? tail.substr(slug.size() + 1) : "";
  const auto page = pages_.find(slug);
  if (page == pages_.end()) return json_reply(404, {{"error", "no such page"}});

  // A GET on the page itself only confirms that it exists.
  if (action.empty() && request.method == "GET") return json_reply(200, {{"slug", slug}});
  if (action == "transfer" && request.method == "POST") {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    // A missing or non-string org is ignored, yet the answer is still 200; visibility below works
    // the same way.
    if (body.is_object() && body.contains("org") && body["org"].is_string()) page->second.org = body["org"];
    return json_reply(200, {{"ok", true}});
  }
  if (action == "visibility" && request.method == "POST") {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_object() && body.contains("visibility") && body["visibility"].is_string()) {
      page->second.visibility = body["visibility"];
    }
    return json_reply(200, {{"ok", true}});
  }
  if (action == "files" && request.method == "POST") {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("files") || !body["files"].is_array()) {
      return json_reply(400, {{"error", "files required"}});
    }
    // Every entry is checked before any is stored, so one bad entry leaves the page's files
    // unchanged.
    for (const auto& file : body["files"]) {
      if (!file.is_object() || !file.contains("path") || !file.contains("content")) {
        return json_reply(400, {{"error", "path and content required"}});
      }
    }
    // A path that is already present is overwritten with the new content.
    for (const auto& file : body["files"]) page->second.files[file["path"]] = file["content"];
    return json_reply(200, {{"ok", true}});
  }
  if (action.rfind("files/", 0) == 0 && request.method == "GET") {
    // Everything after "files/" is the file path, slashes included.
    const auto file = page->second.files.find(action.substr(6));
    if (file == page->second.files.end()) return json_reply(404, {{"error", "no such file"}});
    return {200, file->second, "text/plain"};
  }
  return json_reply(404, {{"error", "not found"}});
}

}  // namespace qrtest
