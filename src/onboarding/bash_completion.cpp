/*
 * Builds the bash completion file's place under a home directory and writes the fixed completion
 * line there, creating the directory first so that the write has somewhere to land.
 */
#include "onboarding/bash_completion.hpp"

#include "core/constants.hpp"
#include "core/env.hpp"
#include "core/files.hpp"

namespace qr {

namespace {

std::string completion_dir(const std::string& home) { return join_path(home, ".bash_completion.d"); }

}  // namespace

std::string completion_path(const std::string& home) {
  return join_path(completion_dir(home), std::string(kProgramName));
}

Status write_completion(const std::string& home) {
  if (auto made = create_dirs(completion_dir(home)); !made) return made;
  return write_file(completion_path(home), kCompletionLine);
}

}  // namespace qr
