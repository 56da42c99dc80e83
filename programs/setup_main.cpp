// setup: asks for the display adapter and the site and household defaults, and writes
// INITVAL.DFV in the current directory. It draws on the terminal's main screen, so that the 29
// records it shows at the end stay there for the user to read.
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "console/host.h"
#include "hosts/terminal/terminal_host.h"
#include "programs/host_choice.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
  using namespace hestiva;
  bool window = false;
  if (const auto stop = programs::readCommandLine(
          argc, argv, "setup",
          "Asks for the display adapter and the site and household defaults, and writes them to\n"
          "INITVAL.DFV in the current directory, where Hestiva reads them at start-up.\n",
          window)) {
    return *stop;
  }

  const programs::ChosenHost host =
      programs::chooseHost(window, {.alternateScreen = false, .programName = "setup"});
  if (!host.host) return programs::kCannotRun;  // no terminal or window: the host has said why

  int status = setup::kWritten;
  {
    console::Console console(*host.host);
    try {
      // A failure while writing shows its text on the screen, which stays on the terminal.
      status = setup::setupProgram(console);
    } catch (const console::ProgramStop& stop) {
      status = stop.status;  // Ctrl-C or the terminal gone: nothing has been written
    }
  }
  host.restore();
  return status;
}
