// Entry: parse, dispatch, and turn the outcome into the error report and the exit code.

#include <unistd.h>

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
  qr::Input in(STDIN_FILENO);
  // On a terminal each result line shows as it comes (health waits up to 5 s per space).
  qr::Output out(STDOUT_FILENO, ::isatty(STDOUT_FILENO) ? qr::Output::Buffering::Line : qr::Output::Buffering::Full);
  qr::Output err(STDERR_FILENO, qr::Output::Buffering::None);

  qr::Outcome outcome = qr::Outcome::success();
  auto parsed = qr::parse_command_line(argc, argv);
  if (const auto* stop = std::get_if<qr::ParseExit>(&parsed)) {
    out << stop->out;
    err << stop->err;
    outcome = qr::Outcome::exit_with(stop->code);
  } else {
    qr::Io io{in, out, err};
    outcome = dispatch(std::get<qr::Cli>(parsed).cmd, io);
  }
  // Result lines that never arrived must not pass for success.
  if (auto flushed = out.flush(); !flushed && outcome.exit_code() == 0) {
    outcome = qr::wrap_error("failed to write to standard output", std::move(flushed.error()));
  }
  if (outcome.has_error()) err << qr::format_error_report(outcome.error());
  return outcome.exit_code();
}
