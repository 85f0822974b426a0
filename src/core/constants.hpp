/*
 * Holds compile-time string constants: the program's name and version, the Google Chat API origin
 * and host, and the default wiki origin.
 */
#pragma once
// Build-time constants, kept in one place.

#include <string_view>

namespace qr {

inline constexpr std::string_view kProgramName = "quarn-ruvaz";
inline constexpr std::string_view kVersion = "2.0.3";
inline constexpr std::string_view kChatApiOrigin = "https://chat.googleapis.com";
inline constexpr std::string_view kChatApiHost = "chat.googleapis.com";
inline constexpr std::string_view kDefaultWikiOrigin = "https://wiki.quarn.dev";

}  // namespace qr
