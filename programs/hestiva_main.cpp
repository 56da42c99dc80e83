// Hestiva: the home-energy calculator. Runs on the terminal it is started from, in the current
// directory, where it reads INITVAL.DFV (written by setup) and the element data files.
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/host.h"
#include "hosts/terminal/terminal_host.h"
#include "programs/host_choice.h"
#include "programs/wiring/wiring.h"

int main(int argc, char** argv) {
  using namespace hestiva;
  bool window = false;
  if (const auto stop = programs::readCommandLine(
          argc, argv, "Hestiva",
          "Home energy and solar-heating calculator. Reads INITVAL.DFV (written by setup) from\n"
          "the current directory and runs on the terminal it is started from.\n",
          window)) {
    return *stop;
  }

  const programs::ChosenHost host = programs::chooseHost(window, {});
  if (!host.host) return programs::kCannotRun;  // no terminal or window: the host has said why

  int status = wiring::kNormalEnd;
  std::string stopMessage;
  {
    console::Console console(*host.host);
    try {
      status = wiring::runProgram(console, &stopMessage);
    } catch (const console::ProgramStop& stop) {
      status = stop.status;  // the break key, or the terminal gone
    }
  }
  host.restore();
  if (!stopMessage.empty()) {
    // The stop was written on the program's own screen, which the terminal has just left: say it
    // again where the user returns to, between line ends as on that screen.
    std::printf("\n%s\n", stopMessage.c_str());
    std::fflush(stdout);
  }
  return status;
}
