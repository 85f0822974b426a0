/*
 * Wraps each pages-API call that publish makes and turns the wiki's answer into a result: a lookup
 * that tells present from absent, a creation and a files commit that fail outside 2xx, two calls
 * whose answers are ignored, and a file read that yields nothing when no content comes back. The
 * request bodies come from page_creation_document and files_commit_document.
 */
#include "wiki/page_requests.hpp"

#include "core/status_text.hpp"

namespace qr {

// The slug and the install binary name are both page_slug(org), so the binary shares the page's
// name.
Json page_creation_document(const std::string& org) {
  const std::string slug = page_slug(org);
  return Json{{"brief", org + "'s Google Chat config for quarn-ruvaz."},
              {"install", Json{{"binary_name", slug}}},
              {"slug", slug},
              {"title", page_title(org)},
              {"type", "app"},
              {"version", "1.0.0"}};
}

Json files_commit_document(const std::string& page_json, const std::string& readme) {
  Json files = Json::array();
  files.push_back(Json{{"content", page_json}, {"path", "page.json"}});
  files.push_back(Json{{"content", readme}, {"path", "README.md"}});
  return Json{{"files", std::move(files)}, {"message", kPublishCommitMessage}};
}

Result<bool> page_exists(WikiClient& wiki, const std::string& slug) {
  auto response = wiki.get(page_path(slug));
  if (!response) {
    return make_error("can't reach the wiki to check " + slug + ": " + response.error().message);
  }
  if (response->is_success()) return true;
  // Only 404 means absent; any other status outside 2xx is an error, so a wiki fault is not taken
  // for a missing page and answered with a creation.
  if (response->status == 404) return false;
  return make_error("wiki returned HTTP " + status_text(response->status) + " checking " + slug +
                    " \u2014 try again in a moment");
}

Status create_page(WikiClient& wiki, const std::string& org) {
  auto response = wiki.post_json("/api/v1/pages", page_creation_document(org));
  if (!response) return std::move(response.error());
  if (!response->is_success()) {
    return make_error("failed to create page " + page_slug(org) + ": HTTP " +
                      status_text(response->status));
  }
  return ok_status();
}

// The answer is discarded; run_publish continues whatever the transfer returns.
void transfer_page(WikiClient& wiki, const std::string& slug, const std::string& org) {
  (void)wiki.post_json(page_path(slug) + "/transfer", Json{{"org", org}});
}

void make_page_private(WikiClient& wiki, const std::string& slug) {
  (void)wiki.post_json(page_path(slug) + "/visibility", Json{{"visibility", "private"}});
}

std::optional<std::string> read_page_file(WikiClient& wiki, const std::string& slug,
                                          std::string_view file) {
  return success_text(wiki.get(page_path(slug) + "/files/" + std::string(file)));
}

Status commit_page_files(WikiClient& wiki, const std::string& slug, const std::string& page_json,
                         const std::string& readme) {
  auto response = wiki.post_json(page_path(slug) + "/files", files_commit_document(page_json, readme));
  if (!response) return std::move(response.error());
  if (!response->is_success()) {
    // The error carries the wiki's response text after the status.
    return make_error("failed to write page.json: HTTP " + status_text(response->status) +
                      " \u2014 " + response->text());
  }
  return ok_status();
}

}  // namespace qr
