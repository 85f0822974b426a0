#include "send/health_command.hpp"

#include <chrono>

#include "config/spaces_command.hpp"
#include "config/webhook_config.hpp"
#include "core/http_client.hpp"
#include "core/status_text.hpp"

namespace qr {

namespace {

constexpr std::chrono::seconds kProbeTimeout{5};

// Google Chat answers a bare GET on a live webhook with 400 or 401: the endpoint exists.
bool is_reachable(long status) { return (status >= 200 && status <= 299) || status == 400 || status == 401; }

}  // namespace

std::string probe_url(const std::string& webhook_url) { return webhook_url.substr(0, webhook_url.find('?')); }

Outcome run_health(Io& io) {
  auto config = load_webhooks();
  if (!config) return std::move(config.error());
  if (config->spaces.empty()) {
    print_no_spaces(io);
    return Outcome::success();
  }

  // One client for every probe, so probes to one host share a connection and a TLS handshake.
  auto client = HttpClient::create(kProbeTimeout);
  if (!client) return std::move(client.error());
  bool all_reachable = true;
  for (const auto& [name, entry] : config->spaces) {
    auto response = client->get(probe_url(entry.url));
    if (!response) {
      io.out << "FAIL: " << name << " (" << response.error().message << ")\n";
      all_reachable = false;
    } else if (is_reachable(response->status)) {
      io.out << "OK: " << name << " (reachable)\n";
    } else {
      io.out << "FAIL: " << name << " (HTTP " << status_text(response->status) << ")\n";
      all_reachable = false;
    }
  }
  if (all_reachable) {
    io.out << "HINT: all spaces reachable \u2014 ready to send\n";
    return Outcome::success();
  }
  io.out << "HINT: check webhook URLs with `quarn-ruvaz setup`\n";
  return Outcome::exit_with(1);
}

}  // namespace qr
