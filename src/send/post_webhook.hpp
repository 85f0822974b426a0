#pragma once
// The one place that posts to Google Chat: a finished body to one incoming-webhook URL.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace qr {

/// The longest a post may take, connecting included.
inline constexpr std::chrono::seconds kPostTimeout{15};

/// The webhook URL, with the thread parameters appended when a thread key is given.
std::string webhook_request_url(const std::string& webhook_url, const std::optional<std::string>& thread_key);

/// POSTs `body` unchanged as JSON. Fails with "webhook POST failed: <description>" when no answer
/// arrives, or "webhook returned HTTP <status>: <body>" for a status outside 2xx.
Status post_webhook(const std::string& webhook_url, std::string_view body,
                    const std::optional<std::string>& thread_key);

}  // namespace qr
