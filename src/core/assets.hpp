#pragma once
// Files from assets/, compiled into the binary.

#include <string_view>

namespace qr::assets {

extern const std::string_view preview_html;
extern const std::string_view SKILL_md;

}  // namespace qr::assets
