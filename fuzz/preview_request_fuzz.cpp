// The preview server answers whatever a local client sends: the request's bytes choose one of two
// whole responses, each with the exact head and a length that counts the body's bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "core/text.hpp"
#include "fuzz_check.hpp"
#include "preview/preview_responder.hpp"

namespace {

// The head is rebuilt byte for byte from the content type and the body's length. The response must
// therefore be exactly that head followed by the body, with nothing else.
void check_response(const std::string& response, std::string_view type, std::string_view body) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nAccess-Control-Allow-Origin: *\r\n\r\n";
  FUZZ_CHECK(response.size() == head.size() + body.size());
  FUZZ_CHECK(response.starts_with(head));
  FUZZ_CHECK(response.ends_with(body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string page = input.ConsumeRandomLengthString(512);
  const std::string card = input.ConsumeRandomLengthString(512);
  const std::string request = input.ConsumeRemainingBytesAsString();

  const qr::PreviewResponses responses = qr::preview_responses(page, card);
  check_response(responses.page, "text/html", page);
  check_response(responses.card, "application/json", card);

  // Whatever the request holds, the target must be non-empty, valid UTF-8 and a single word with
  // no white space around it. It must also be either "/" or text found in the request read as
  // UTF-8.
  const std::string target = qr::request_target(request);
  FUZZ_CHECK(!target.empty());
  FUZZ_CHECK(qr::is_valid_utf8(target));
  FUZZ_CHECK(qr::split_white_space(target).size() == 1 && qr::trim(target) == target);
  FUZZ_CHECK(target == "/" || qr::utf8_lossy(request).find(target) != std::string::npos);

  // The address comparison requires respond to return one of the two prebuilt responses
  // themselves: the card when the target contains "card.json", and the page otherwise.
  const std::string& answer = qr::respond(responses, request);
  const bool wants_card = target.find("card.json") != std::string::npos;
  FUZZ_CHECK(&answer == (wants_card ? &responses.card : &responses.page));
  return 0;
}
