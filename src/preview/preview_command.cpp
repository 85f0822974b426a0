#include "preview/preview_command.hpp"

namespace qr {

// Placeholder until the command is built.
Outcome run_preview(const PreviewArgs& args, Io& io) {
  (void)io;
  (void)args;
  return make_error("not implemented yet");
}

}  // namespace qr
