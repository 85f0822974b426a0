#include "onboarding/setup_command.hpp"

namespace qr {

// Placeholder until the command is built.
Outcome run_setup(Io& io) {
  (void)io;
  return make_error("not implemented yet");
}

}  // namespace qr
