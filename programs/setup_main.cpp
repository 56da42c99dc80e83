// setup: asks for the display adapter and the site and household defaults, and writes
// INITVAL.DFV in the current directory. It draws on the terminal's main screen, so that the 29
// records it shows at the end stay there for the user to read.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "hosts/posix/posix_file_system.h"
#include "programs/first_start.h"
#include "programs/host_choice.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
  using namespace hestiva;
  const std::string name = programs::startedAs(argv, "setup");
  bool window = false;
  bool desktop = false;
  if (const auto stop = programs::readCommandLine(
          argc, argv, name,
          "Asks for the display adapter and the site and household defaults, and writes\n"
          "them to INITVAL.DFV in the current directory, where " +
              programs::companionName(name) + " reads them at\nstart-up.\n",
          window, desktop)) {
    return *stop;
  }
  // The desktop menu's setup works in the folder of the desktop menu's Hestiva.
  if (desktop) {
    std::string error;
    if (!programs::enterDocumentsFolder(error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return programs::kCannotRun;
    }
  }

  // A failure while writing shows its text on the screen, which stays on the terminal; Ctrl-C or
  // the terminal gone stops setup before anything has been written.
  hosts::PosixFileSystem files;  // the current directory
  return programs::runOnHost(
      window, {.alternateScreen = false, .programName = "setup"},
      [&files](console::Console& console) { return setup::setupProgram(console, files); });
}
