// Hestiva: the home-energy calculator. Runs on the terminal it is started from, in the current
// directory, where it reads INITVAL.DFV (written by setup) and the element data files.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "hosts/posix/posix_file_system.h"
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

  std::string stopMessage;
  hosts::PosixFileSystem files;  // the current directory
  const int status = programs::runOnHost(window, {}, [&](console::Console& console) {
    return wiring::runProgram(console, files, &stopMessage);
  });
  if (!stopMessage.empty()) {
    // The stop was written on the program's own screen, which the terminal has just left: say it
    // again where the user returns to, between line ends as on that screen.
    std::printf("\n%s\n", stopMessage.c_str());
    std::fflush(stdout);
  }
  return status;
}
