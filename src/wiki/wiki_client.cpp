/*
 * Works out where the wiki lives and which API token to present, and builds an org's page slug,
 * API path and title. It also wraps an HttpClient so that every request goes to one base with a
 * User-Agent, an optional bearer and a timeout chosen by the caller. A caller picks
 * publish_identity or install_identity, passes it with wiki_base() to WikiClient::create, then
 * calls get or post_json with a path such as page_path(page_slug(org)). success_text and
 * lenient_json reduce the raw Result to body text and parsed JSON, giving nothing instead of an
 * error.
 */
#include "wiki/wiki_client.hpp"

#include "core/constants.hpp"
#include "core/env.hpp"
#include "core/files.hpp"
#include "core/text.hpp"

namespace qr {

std::string wiki_base() {
  std::string base = env_text("QUARN_WIKI_BASE");
  // A variable that is set but blank falls back to the default origin, just as if it were unset.
  if (is_blank(base)) return std::string(kDefaultWikiOrigin);
  return base;
}

std::string wiki_token() {
  // The system file wins only when its content is not blank; an empty or whitespace-only file
  // falls through to the user's file.
  if (auto system_token = read_text_file("/var/run/quarn/api-key"); system_token && !is_blank(*system_token)) {
    return std::string(trim(*system_token));
  }
  // The user's file is taken even when it is blank; trimming then yields an empty token, which
  // headers() treats as no token.
  if (auto user_token = read_text_file(join_path(config_dir(), "quarn-wiki/token"))) {
    return std::string(trim(*user_token));
  }
  return {};
}

std::string page_slug(std::string_view org) { return "quarn-ruvaz-" + std::string(org); }

std::string page_path(std::string_view slug) { return "/api/v1/pages/" + percent_encode(slug); }

std::string page_title(std::string_view org) {
  return "quarn-ruvaz \u2014 " + std::string(org) + " Org Config";
}

WikiIdentity publish_identity(std::string token) {
  return {std::string(kProgramName) + "/" + std::string(kVersion), std::move(token), std::chrono::seconds(20)};
}

WikiIdentity install_identity(std::string token) {
  return {std::string(kProgramName), std::move(token), std::chrono::seconds(10)};
}

WikiClient::WikiClient(HttpClient client, std::string base, WikiIdentity identity)
    : client_(std::move(client)), base_(std::move(base)), identity_(std::move(identity)) {}

Result<WikiClient> WikiClient::create(std::string base, WikiIdentity identity) {
  // The identity's timeout is fixed into the HttpClient here; if building the client fails, that
  // error is returned and no WikiClient exists.
  auto client = HttpClient::create(identity.timeout);
  if (!client) return client.error();
  return WikiClient(std::move(*client), std::move(base), std::move(identity));
}

HeaderList WikiClient::headers() const {
  HeaderList list{{"User-Agent", identity_.user_agent}};
  if (!identity_.token.empty()) list.emplace_back("Authorization", "Bearer " + identity_.token);
  return list;
}

Result<HttpResponse> WikiClient::get(std::string_view path) {
  return client_.get(base_ + std::string(path), headers());
}

Result<HttpResponse> WikiClient::post_json(std::string_view path, const Json& body) {
  HeaderList list = headers();
  list.emplace_back("Content-Type", "application/json");
  return client_.post(base_ + std::string(path), list, json_compact(body));
}

std::optional<std::string> success_text(const Result<HttpResponse>& response) {
  if (!response || !response->is_success()) return std::nullopt;
  return response->text();
}

std::optional<Json> lenient_json(std::string_view text) {
  // The page can hold anything; nesting deeper than any real page counts as not JSON.
  bool too_deep = false;
  // The flag sticks: once a container opens too deep, every later callback returns false, so
  // nothing more is kept.
  const auto limit_depth = [&too_deep](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= kMaxJsonDepth) too_deep = true;
    return !too_deep;
  };
  // The false argument turns off exceptions, so malformed text comes back as a discarded value
  // rather than throwing.
  Json value = Json::parse(text, limit_depth, false);
  // Checking the flag as well as is_discarded reports too-deep input as not JSON, whatever the
  // parser made of the partly discarded tree.
  if (too_deep || value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace qr
