#pragma once
// The bash completion of the subcommands.

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace qr {

/// The whole completion file: one line, without a final line feed.
inline constexpr std::string_view kCompletionLine =
    "complete -W \"send spaces health setup preview install publish edit delete\" quarn-ruvaz";

/// <home>/.bash_completion.d/quarn-ruvaz
std::string completion_path(const std::string& home);

/// Creates the completion directory and replaces the completion file with the completion line.
Status write_completion(const std::string& home);

}  // namespace qr
