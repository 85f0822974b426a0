#pragma once
// What the preview server answers, as a pure function of the bytes a client sent.

#include <string>
#include <string_view>

namespace qr {

/// The server's only two answers, each a whole response (head and body), built once.
struct PreviewResponses {
  std::string page;  // text/html
  std::string card;  // application/json
};

/// "HTTP/1.1 200 OK" with exactly the content type, the length in bytes and
/// "Access-Control-Allow-Origin: *", then `body`.
std::string ok_response(std::string_view content_type, std::string_view body);

/// Both answers for `page` and `card_text`.
PreviewResponses preview_responses(std::string_view page, std::string_view card_text);

/// The second piece of the request split on Unicode White_Space (bytes that are not UTF-8 read
/// as U+FFFD), or "/" when there are fewer than two pieces.
std::string request_target(std::string_view request);

/// The card for any target that contains "card.json", the page for everything else.
const std::string& respond(const PreviewResponses& responses, std::string_view request);

}  // namespace qr
