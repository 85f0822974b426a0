#include "preview/preview_record.hpp"

#include "core/env.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "preview/card_hash.hpp"

namespace qr {

std::string preview_hash_path() { return join_path(temp_dir(), "quarn-ruvaz-preview-hash"); }

Status write_preview_record(std::string_view fingerprint) {
  // The temporary directory is shared and the name is fixed: never write through a link there.
  return write_file_no_follow(preview_hash_path(), fingerprint);
}

bool preview_record_matches(std::string_view card_text) {
  auto record = read_text_file(preview_hash_path());
  const std::string_view stored = record ? trim(*record) : std::string_view();
  return stored == card_hash(card_text);
}

}  // namespace qr
