#pragma once
// The preview record: the fingerprint of the last previewed card, the only link between
// `preview` and `send --card`.

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace qr {

/// <temporary directory>/quarn-ruvaz-preview-hash
std::string preview_hash_path();

/// Stores `fingerprint` as the whole record; a symbolic link at the record's name is refused.
Status write_preview_record(std::string_view fingerprint);

/// True when the record, trimmed, is exactly the fingerprint of `card_text`; an unreadable
/// record matches nothing.
bool preview_record_matches(std::string_view card_text);

}  // namespace qr
