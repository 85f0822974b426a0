#include "wiki/publish_command.hpp"

namespace qr {

// Placeholder until the command is built.
Outcome run_publish(const PublishArgs& args, Io& io) {
  (void)io;
  (void)args;
  return make_error("not implemented yet");
}

}  // namespace qr
