#include "onboarding/install_command.hpp"

namespace qr {

// Placeholder until the command is built.
Outcome run_install(Io& io) {
  (void)io;
  return make_error("not implemented yet");
}

}  // namespace qr
