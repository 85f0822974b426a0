/*
 * Runs preview in a fixed order. It reads and validates the card, records its fingerprint for a
 * later send --card check, and writes the page and card files. It then builds the two fixed
 * responses, reports the address and hash on standard error, may open a webview tab, and serves.
 */
#include "preview/preview_command.hpp"

#include <string>

#include "core/env.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "preview/card_hash.hpp"
#include "preview/card_validation.hpp"
#include "preview/preview_files.hpp"
#include "preview/preview_page.hpp"
#include "preview/preview_record.hpp"
#include "preview/preview_responder.hpp"
#include "preview/preview_server.hpp"
#include "preview/webview_launch.hpp"

namespace qr {

Outcome run_preview(const PreviewArgs& args, Io& io) {
  auto card = read_text_file(args.card);
  // A card that cannot be read or fails validation stops here, before the record is written, so
  // the previous fingerprint stays.
  if (!card) return wrap_error("reading card file " + utf8_lossy(args.card), std::move(card.error()));
  if (auto valid = validate_card(*card); !valid) return valid;

  const std::string fingerprint = card_hash(*card);
  if (auto recorded = write_preview_record(fingerprint); !recorded) return recorded;

  const std::string page = preview_page(*card);
  if (auto written = write_preview_files(page, *card); !written) return written;
  const PreviewResponses responses = preview_responses(page, *card);

  const std::string address = "127.0.0.1:" + std::to_string(args.port);
  io.err << "OK: preview server on http://" << address << "/preview.html\n"
         << "HASH: " << fingerprint << "\n"
         << "Hint: `send --card` will verify this hash before posting to non-quib spaces.\n";

  const std::string url = webview_page_url(env_text("VSCODE_PROXY_URI"), args.port);
  // An empty URL skips both the launch and its OK line.
  if (!url.empty()) {
    launch_webview(args.tab_name, url);
    io.err << "OK: opened in Ferrule tab '" << args.tab_name << "'\n";
  }

  auto listener = listen_on_loopback(args.port);
  if (!listener) return wrap_error("binding to " + address, std::move(listener.error()));
  serve_forever(*listener, responses);
}

}  // namespace qr
