#include "send/health_command.hpp"

namespace qr {

// Placeholder until the command is built.
Outcome run_health(Io& io) {
  (void)io;
  return make_error("not implemented yet");
}

}  // namespace qr
