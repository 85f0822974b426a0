#pragma once
// The pages-API requests `publish` makes, each judged by what its answer means.

#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json.hpp"
#include "wiki/wiki_client.hpp"

namespace qr {

inline constexpr std::string_view kPublishCommitMessage =
    "Publish org ruvaz config (org_webhooks + masked README)";

/// Page lookup: true when the page exists (2xx), false when the wiki answers 404.
Result<bool> page_exists(WikiClient& wiki, const std::string& slug);

/// Page creation of quarn-ruvaz-<org>; any answer outside 2xx is a failure.
Status create_page(WikiClient& wiki, const std::string& org);

/// Page transfer to the org. Fire-and-forget: its answer changes nothing.
void transfer_page(WikiClient& wiki, const std::string& slug, const std::string& org);

/// Visibility update to private. Fire-and-forget: its answer changes nothing.
void make_page_private(WikiClient& wiki, const std::string& slug);

/// A file's current content; nothing when it cannot be fetched or the wiki has none.
std::optional<std::string> read_page_file(WikiClient& wiki, const std::string& slug,
                                          std::string_view file);

/// Files commit of page.json and README.md together.
Status commit_page_files(WikiClient& wiki, const std::string& slug, const std::string& page_json,
                         const std::string& readme);

/// The page creation document.
Json page_creation_document(const std::string& org);

/// The files commit document: page.json first, README.md second.
Json files_commit_document(const std::string& page_json, const std::string& readme);

}  // namespace qr
