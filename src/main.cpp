// Entry: parse, dispatch, and turn the outcome into the error report and the exit code.

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "cli/command_line.hpp"
#include "config/spaces_command.hpp"
#include "onboarding/install_command.hpp"
#include "onboarding/setup_command.hpp"
#include "preview/preview_command.hpp"
#include "send/deeper_features_hint.hpp"
#include "send/health_command.hpp"
#include "send/send_command.hpp"
#include "wiki/publish_command.hpp"

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

qr::Outcome dispatch(const qr::Cmd& cmd, qr::Io& io) {
  return std::visit(
      Overloaded{
          [&](const qr::SendArgs& args) { return qr::run_send(args, io); },
          [&](const qr::SpacesArgs&) { return qr::run_spaces(io); },
          [&](const qr::HealthArgs&) { return qr::run_health(io); },
          [&](const qr::SetupArgs&) { return qr::run_setup(io); },
          [&](const qr::PreviewArgs& args) { return qr::run_preview(args, io); },
          [&](const qr::InstallArgs&) { return qr::run_install(io); },
          [&](const qr::PublishArgs& args) { return qr::run_publish(args, io); },
          [&](const qr::EditArgs&) { return qr::run_guidance("edit", io); },
          [&](const qr::DeleteArgs&) { return qr::run_guidance("delete", io); },
      },
      cmd);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = qr::parse_command_line(argc, argv);
  if (const auto* stop = std::get_if<qr::ParseExit>(&parsed)) {
    std::fwrite(stop->out.data(), 1, stop->out.size(), stdout);
    std::fwrite(stop->err.data(), 1, stop->err.size(), stderr);
    if (std::fflush(stdout) != 0 && stop->code == 0) {
      std::fputs("Error: failed to write to standard output\n", stderr);
      return 1;
    }
    return stop->code;
  }

  qr::Io io{std::cin, std::cout, std::cerr};
  qr::Outcome outcome = dispatch(std::get<qr::Cli>(parsed).cmd, io);
  errno = 0;
  std::cout.flush();
  // Result lines that never arrived must not pass for success.
  if (!std::cout && outcome.exit_code() == 0) {
    const int err = errno;
    outcome = err != 0 ? qr::wrap_error("failed to write to standard output", qr::os_error(err))
                       : qr::make_error("failed to write to standard output");
  }
  if (outcome.has_error()) {
    std::cerr << qr::format_error_report(outcome.error());
    std::cerr.flush();
  }
  return outcome.exit_code();
}
