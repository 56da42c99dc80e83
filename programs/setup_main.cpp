// setup: asks for the display adapter and the site and household defaults, and writes
// INITVAL.DFV in the current directory. It draws on the terminal's main screen, so that the 29
// records it shows at the end stay there for the user to read.
#include <cstdio>

#include "console/console.h"
#include "hosts/posix/posix_file_system.h"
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

  // A failure while writing shows its text on the screen, which stays on the terminal; Ctrl-C or
  // the terminal gone stops setup before anything has been written.
  hosts::PosixFileSystem files;  // the current directory
  return programs::runOnHost(
      window, {.alternateScreen = false, .programName = "setup"},
      [&files](console::Console& console) { return setup::setupProgram(console, files); });
}
