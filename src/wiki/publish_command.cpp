/*
 * Runs the publish command: loads the local webhook config, picks the org, and writes the org's
 * wiki page, creating it first when the lookup answers 404. A creation is followed by a transfer
 * to the org and a switch to private, whose answers are not checked. page.json and README.md are
 * then built from what the page already holds and sent together in one files commit.
 */
#include "wiki/publish_command.hpp"

#include "config/attribution.hpp"
#include "config/webhook_config.hpp"
#include "wiki/org_page.hpp"
#include "wiki/page_requests.hpp"
#include "wiki/wiki_client.hpp"

namespace qr {

namespace {

// Webhook URLs are secrets and the page is a git repository: they leave the container only
// when the publisher asks for it.
WebhookConfig published_config(const WebhookConfig& config, const std::string& org,
                                bool include_webhook_urls) {
  // The published copy carries the chosen org even when the local config names another org or
  // none.
  WebhookConfig published = config;
  published.org = org;
  if (!include_webhook_urls) {
    // Names and the other fields still reach page.json; only the URLs go out empty.
    for (auto& space : published.spaces) space.second.url.clear();
  }
  return published;
}

}  // namespace

Outcome run_publish(const PublishArgs& args, Io& io) {
  auto config = load_webhooks();
  if (!config) return std::move(config.error());

  const auto org_choice = publish_org(args.org, *config);
  if (!org_choice) {
    return make_error("no org set \u2014 pass --org <name> or run `quarn-ruvaz setup`");
  }
  const std::string& org = *org_choice;
  if (config->spaces.empty()) {
    return make_error("no spaces configured \u2014 run `quarn-ruvaz setup` first");
  }
  const std::string base = wiki_base();
  // Not const because it is moved into publish_identity once it has been checked.
  std::string token = wiki_token();
  if (token.empty()) {
    return make_error(
        "no wiki token found (looked in /var/run/quarn/api-key and ~/.config/quarn-wiki/token)");
  }

  const std::string slug = page_slug(org);
  auto wiki = WikiClient::create(base, publish_identity(std::move(token)));
  if (!wiki) return std::move(wiki.error());
  const WebhookConfig published = published_config(*config, org, args.include_webhook_urls);

  auto exists = page_exists(*wiki, slug);
  if (!exists) return std::move(exists.error());
  // An existing page skips creation, transfer and visibility; those run only when the lookup
  // answered 404.
  if (!*exists) {
    if (auto created = create_page(*wiki, org); !created) return created;
    transfer_page(*wiki, slug, org);
    make_page_private(*wiki, slug);
    io.out << "OK: created private org page " << slug << '\n';
  }

  // The current page.json, if any, is read so that its other members survive the commit.
  const std::string page_json =
      assemble_page_json(read_page_file(*wiki, slug, "page.json"), org, slug, published);
  // The README shows the local configuration, masked, whatever the flag says.
  const std::string block = org_config_block(*config);
  const std::string readme =
      update_readme(read_page_file(*wiki, slug, "README.md").value_or(""), org, block);
  if (auto committed = commit_page_files(*wiki, slug, page_json, readme); !committed) {
    return committed;
  }

  // The count covers every local space, since published keeps each entry and only empties URLs.
  io.out << "OK: published " << published.spaces.size() << " space(s) to " << base << '/' << org
         << '/' << slug << " (private)\n";
  if (args.include_webhook_urls) {
    io.out << "WARN: webhook URLs are now stored in this page's git repo \u2014 keep the page "
              "private.\n";
  } else {
    io.out << "NOTE: webhook URLs were NOT published (secure default \u2014 they're secrets and the "
              "page is git-backed).\n"
           << "      Teammates run `quarn-ruvaz setup` to paste the shared URL once, or re-run "
              "with --include-webhook-urls.\n";
  }
  io.out << "HINT: teammates whose org is '" << org << "' auto-import this on `quarn-ruvaz "
            "install`.\n";
  return Outcome::success();
}

}  // namespace qr
