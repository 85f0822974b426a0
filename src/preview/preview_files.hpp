#pragma once
// The preview directory in the temporary directory, with the page and the card copy.

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace qr {

/// <temporary directory>/quarn-ruvaz-preview
std::string preview_dir_path();

/// Creates the preview directory with its parents, then writes `preview.html` and `card.json`.
/// The temporary directory is shared and these names are fixed, so a symbolic link at any of the
/// three names is refused rather than followed.
Status write_preview_files(std::string_view page, std::string_view card_text);

}  // namespace qr
