#include "preview/preview_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/env.hpp"
#include "core/files.hpp"

namespace qr {

std::string preview_dir_path() { return join_path(temp_dir(), "quarn-ruvaz-preview"); }

Status write_preview_files(std::string_view page, std::string_view card_text) {
  const std::string dir_path = preview_dir_path();
  if (auto created = create_dirs(dir_path); !created) return created;
  struct stat st {};
  if (::lstat(dir_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return os_error(ELOOP);
  // Both files are written relative to this descriptor, so the directory cannot be swapped for a
  // link between the check and the writes.
  const UniqueFd dir(::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.valid()) return os_error(errno);
  if (auto written = write_file_at_no_follow(dir, "preview.html", page); !written) return written;
  return write_file_at_no_follow(dir, "card.json", card_text);
}

}  // namespace qr
