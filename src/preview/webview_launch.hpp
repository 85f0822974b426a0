#pragma once
// Opening the preview in a Ferrule webview tab through the workspace's `quarn-cli`.

#include <string>

namespace qr {

/// The page URL for the proxy template `base_template` ("{{port}}" replaced by `port`), or ""
/// when the result is empty and no tab should be opened.
std::string webview_page_url(const std::string& base_template, unsigned port);

/// Runs `quarn-cli ferrule webview open-or-refresh --name <tab_name> --url <url>`, found through
/// PATH and started without a shell, and waits for it. Its output is read and dropped; whether it
/// could start or succeeded makes no difference.
void launch_webview(const std::string& tab_name, const std::string& url);

}  // namespace qr
