/*
 * Builds the wiki page content for an org: a masked Markdown table and JSON block of the webhook
 * config, a full README around that block, and the page.json document. org_config_block produces
 * the text from kConfigStartMarker to kConfigEndMarker; update_readme replaces only that span in
 * an existing README, keeping everything outside it, and falls back to org_readme_full when the
 * markers are missing or out of order. assemble_page_json keeps an existing JSON object's members
 * and overwrites only org_webhooks and visibility.
 */
#include "wiki/org_page.hpp"

#include <algorithm>
#include <vector>

#include "wiki/wiki_client.hpp"

namespace qr {

namespace {

constexpr std::string_view kNoSpaceId = "\u2014";
constexpr std::string_view kMaskedCell = "`\u2026/messages?key=***&token=***`";
constexpr std::string_view kUnsetCell = "_(set locally via `setup`)_";

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// A row shows no part of the URL but its space ID: an empty URL gets the setup hint and any other
// URL gets the same fixed masked text.
std::string table_row(const std::string& name, const SpaceEntry& entry) {
  const std::string_view cell = entry.url.empty() ? kUnsetCell : kMaskedCell;
  return "| `" + name + "` | `" + space_id(entry.url) + "` | " + std::string(cell) + " | " +
         entry.description.value_or("") + " |";
}

}  // namespace

// Example: ".../spaces/AAA/messages?key=k" gives "AAA"; a URL without "/spaces/" gives kNoSpaceId.
std::string space_id(std::string_view url) {
  constexpr std::string_view kSpaces = "/spaces/";
  const auto at = url.find(kSpaces);
  if (at == std::string_view::npos) return std::string(kNoSpaceId);
  const std::string_view rest = url.substr(at + kSpaces.size());
  // Stopping at the query too keeps a URL without "/messages" from putting its key in the table.
  return std::string(rest.substr(0, rest.find_first_of("/?#")));
}

// Each value runs to the next & or the end of the string and becomes ***, so "?key=abc&token=xyz"
// becomes "?key=***&token=***"; when no & follows, min turns npos into the length. The search
// resumes just past the inserted stars, so it never matches inside them.
std::string masked_webhook_url(std::string_view url) {
  std::string masked(url);
  for (const std::string_view name : {std::string_view("key="), std::string_view("token=")}) {
    // Every occurrence, not just the first: in "?thread_key=x&key=SECRET" the first "key=" is
    // not the secret one.
    for (std::size_t from = 0;;) {
      const auto at = masked.find(name, from);
      if (at == std::string::npos) break;
      const std::size_t value = at + name.size();
      const std::size_t end = std::min(masked.find('&', value), masked.size());
      masked.replace(value, end - value, "***");
      from = value + 3;
    }
  }
  return masked;
}

std::string org_config_block(const WebhookConfig& config) {
  // The table lists spaces by name in ascending order, whatever order SpaceMap iterates in.
  std::vector<const SpaceMap::value_type*> rows;
  for (const auto& space : config.spaces) rows.push_back(&space);
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

  // The masked copy feeds only the JSON block; the table rows take the original config, since they
  // need the real URL to tell unset from set and to find the space ID.
  WebhookConfig masked = config;
  for (auto& space : masked.spaces) space.second.url = masked_webhook_url(space.second.url);

  std::vector<std::string> lines{
      std::string(kConfigStartMarker),
      "## Spaces",
      "",
      "**Webhooks are per-space** \u2014 each Google Chat space has its own incoming webhook, and a "
      "webhook can only post to the space it was created in.",
      "",
      "| Space | Google Chat space ID | Webhook (masked) | Purpose |",
      "|---|---|---|---|",
  };
  for (const auto* row : rows) lines.push_back(table_row(row->first, row->second));
  lines.insert(lines.end(), {
      "",
      "Post with `quarn-ruvaz send --space <name> \"message\"`.",
      "",
      "## Webhook config (`~/.config/ruvaz-webhooks.json`)",
      "",
      "The exact shape `quarn-ruvaz` reads locally. **URLs are masked** \u2014 the `key`/`token` are "
      "live secrets and are never committed to this git-backed page:",
      "",
      "```json",
      serialize_webhook_config(masked),
      "```",
      "",
      "To get the **real** URLs: each space's webhook lives in Google Chat \u2192 *Space \u2192 Apps & "
      "integrations \u2192 Webhooks*, or copy from a teammate, then run `quarn-ruvaz setup`.",
      std::string(kConfigEndMarker),
  });
  return join_lines(lines);
}

// The whole README for a page without usable markers; the house rules and later sections lie
// outside the markers, so update_readme keeps them on later publishes.
std::string org_readme_full(std::string_view org, std::string_view block) {
  const std::string o(org);
  const std::vector<std::string> lines{
      "# " + page_title(org),
      "",
      o + "'s Google Chat setup for the [quarn-ruvaz](/quarn/quarn-ruvaz) CLI \u2014 auto-imported by "
          "teammates when they run `quarn-ruvaz install`.",
      "",
      "> \U0001F512 **Internal / org-private.** The public, open-source tool lives at "
      "[quarn/quarn-ruvaz](/quarn/quarn-ruvaz).",
      "",
      "## How this page is used",
      "",
      "1. One person ran `quarn-ruvaz publish --org " + o + "` to create/update this page.",
      "2. Every teammate whose container identity is `" + o + "` runs `quarn-ruvaz install`, which "
          "looks up `quarn-ruvaz-" + o + "` and imports these spaces automatically \u2014 no AI search.",
      "",
      std::string(block),
      "",
      "## House rules",
      "",
      "- No emojis in messages \u2014 use Google Chat markdown.",
      "- Never leak a container slug or hostname in a message.",
      "- Preview with `--dry-run` before posting to human-facing spaces.",
      "",
      "_(Yours to edit \u2014 this is outside the auto-generated block, so `publish` won't overwrite "
      "it.)_",
      "",
      "## Need more than posting? \u2192 quarn-google",
      "",
      "quarn-ruvaz posts via a webhook (post-only, attributed as the bot). For **edit, delete, read, "
      "reactions, threads, or posting as yourself**, use [quarn-google](/ostrel/quarn-google) \u2014 "
      "full Google Chat API access. Run `quarn-ruvaz edit`/`delete` for the exact commands.",
  };
  return join_lines(lines) + "\n";
}

std::string update_readme(std::string_view current, std::string_view org, std::string_view block) {
  const auto start = current.find(kConfigStartMarker);
  const auto end = current.find(kConfigEndMarker);
  // end <= start also catches an end marker that comes before the first start marker; in each
  // fallback case the current README is dropped and rebuilt whole.
  if (start == std::string_view::npos || end == std::string_view::npos || end <= start) {
    return org_readme_full(org, block);
  }
  std::string updated(current.substr(0, start));
  updated += block;
  // Text after the end marker is kept; a block from org_config_block carries both markers, so they
  // are still in place for the next update.
  updated += current.substr(end + kConfigEndMarker.size());
  return updated;
}

std::string assemble_page_json(const std::optional<std::string>& current, std::string_view org,
                               std::string_view slug, const WebhookConfig& published) {
  // A JSON null becomes an empty object and so gets only org_webhooks and visibility; no file,
  // text for which lenient_json gives nothing, or any other non-object is replaced by a fresh
  // document with slug, title, type and version.
  std::optional<Json> document = current ? lenient_json(*current) : std::nullopt;
  if (document && document->is_null()) document = Json::object();
  // Anything but an object cannot carry our members; the wiki's git history keeps the old file.
  if (!document || !document->is_object()) {
    document = Json{{"slug", slug}, {"title", page_title(org)}, {"type", "app"}, {"version", "1.0.0"}};
  }
  (*document)["org_webhooks"] = webhook_config_tree<Json>(published);
  (*document)["visibility"] = "private";
  return json_pretty(*document) + "\n";
}

}  // namespace qr
