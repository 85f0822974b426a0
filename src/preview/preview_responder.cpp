/*
 * Prebuilds two complete HTTP/1.1 200 responses, the page and the card, and picks one for each
 * request by its target.
 */
#include "preview/preview_responder.hpp"

#include "core/text.hpp"

namespace qr {

std::string ok_response(std::string_view content_type, std::string_view body) {
  std::string response = "HTTP/1.1 200 OK\r\nContent-Type: ";
  response.append(content_type);
  response.append("\r\nContent-Length: ");
  response.append(std::to_string(body.size()));
  response.append("\r\nAccess-Control-Allow-Origin: *\r\n\r\n");
  response.append(body);
  return response;
}

PreviewResponses preview_responses(std::string_view page, std::string_view card_text) {
  return {ok_response("text/html", page), ok_response("application/json", card_text)};
}

std::string request_target(std::string_view request) {
  const std::string text = utf8_lossy(request);
  const auto pieces = split_white_space(text);
  // The target is the second white-space-separated word, so "GET /card.json HTTP/1.1" gives
  // "/card.json". A request with fewer than two words counts as "/".
  return pieces.size() < 2 ? std::string("/") : std::string(pieces[1]);
}

const std::string& respond(const PreviewResponses& responses, std::string_view request) {
  // Any target containing card.json, such as "/x/card.json?v=1", gets the card; every other target
  // gets the page.
  return request_target(request).find("card.json") != std::string::npos ? responses.card
                                                                         : responses.page;
}

}  // namespace qr
