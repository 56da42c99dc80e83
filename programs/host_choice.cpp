#include "programs/host_choice.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#ifdef HESTIVA_HAVE_WINDOW
#include "hosts/window/window_host.h"
#endif

namespace hestiva::programs {

bool windowHostBuilt() {
#ifdef HESTIVA_HAVE_WINDOW
  return true;
#else
  return false;
#endif
}

namespace {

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

}  // namespace

ChosenHost chooseHost(bool window, terminal::TerminalOptions options) {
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

}  // namespace hestiva::programs
