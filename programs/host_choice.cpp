#include "programs/host_choice.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#ifdef HESTIVA_HAVE_WINDOW
#include "hosts/window/window_host.h"
#endif

namespace hestiva::programs {

std::optional<int> readCommandLine(int argc, char** argv, const char* name, const char* about,
                                   bool& window, bool* desktop) {
  constexpr int kDone = 0;
  window = false;
  if (desktop != nullptr) *desktop = false;
  if (argc <= 1) return std::nullopt;
  // Installed, the programs are hestiva and hestiva-setup: name them as they were started.
  if (argv[0] != nullptr && argv[0][0] != '\0') {
    const char* slash = std::strrchr(argv[0], '/');
    name = slash != nullptr && slash[1] != '\0' ? slash + 1 : argv[0];
  }
  const auto usage = [&](std::FILE* to) {
    std::fprintf(to,
                 "Usage: %s\n%s"
                 "  --window   run in a desktop window instead of the terminal (chosen by itself "
                 "when\n"
                 "             there is no terminal but a display)\n"
                 "%s"
                 "  --help     show this text\n"
                 "  --version  show the version\n",
                 name, about,
                 desktop == nullptr
                     ? ""
                     : "  --desktop  run in a desktop window in the Hestiva folder of your "
                       "documents\n"
                       "             folder (made on first use), as the desktop menu does\n");
  };
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return kDone;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name, HESTIVA_VERSION);
    return kDone;
  }
  if (argc == 2 && std::strcmp(argv[1], "--window") == 0) {
    window = true;
    return std::nullopt;
  }
  if (desktop != nullptr && argc == 2 && std::strcmp(argv[1], "--desktop") == 0) {
    window = true;
    *desktop = true;
    return std::nullopt;
  }
  usage(stderr);
  return kCannotRun;
}

namespace {

struct ChosenHost {
  std::unique_ptr<console::Host> host;
  terminal::TerminalHost* terminal = nullptr;  // when the host is the terminal
};

ChosenHost openWindow([[maybe_unused]] const terminal::TerminalOptions& options) {
  ChosenHost chosen;
#ifdef HESTIVA_HAVE_WINDOW
  std::string error;
  hosts::WindowOptions windowOptions;
  windowOptions.title = options.programName;
  chosen.host = hosts::openWindowHost(windowOptions, &error);
  if (!chosen.host) std::fprintf(stderr, "%s: %s\n", options.programName, error.c_str());
#else
  std::fprintf(stderr, "%s: this build has no window (it was built without SDL2)\n",
               options.programName);
#endif
  return chosen;
}

ChosenHost chooseHost(bool window, const terminal::TerminalOptions& options) {
  const bool haveTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
#ifdef HESTIVA_HAVE_WINDOW
  if (!window && !haveTerminal && hosts::displayAvailable()) window = true;
#endif
  if (window) return openWindow(options);
  ChosenHost chosen;
  auto host = terminal::openTerminalHost(options);
  chosen.terminal = host.get();
  chosen.host = std::move(host);
  return chosen;
}

}  // namespace

int runOnHost(bool window, terminal::TerminalOptions options,
              const std::function<int(console::Console&)>& program) {
  const ChosenHost chosen = chooseHost(window, options);
  if (!chosen.host) return kCannotRun;  // no terminal or window: the host has said why
  int status = 0;
  {
    console::Console console(*chosen.host);
    try {
      status = program(console);
    } catch (const console::ProgramStop& stop) {
      status = stop.status;  // the break key, or the terminal gone
    }
  }
  if (chosen.terminal != nullptr) chosen.terminal->restore();
  return status;
}

}  // namespace hestiva::programs
