#pragma once

#include <string>

namespace qr {

/// "<code> <reason phrase>" in the wording of the IANA registry (RFC 9110), for example
/// "404 Not Found", or "<code> <unknown status code>" for a code without a registered phrase.
std::string status_text(long code);

}  // namespace qr
