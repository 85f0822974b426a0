#include "send/send_command.hpp"

namespace qr {

// Placeholder until the command is built.
Outcome run_send(const SendArgs& args, Io& io) {
  (void)io;
  (void)args;
  return make_error("not implemented yet");
}

}  // namespace qr
