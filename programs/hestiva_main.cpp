// Hestiva: the home-energy calculator. Runs on the terminal it is started from, in the current
// directory, where it reads INITVAL.DFV (written by setup) and the element data files.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/console.h"
#include "hosts/posix/posix_file_system.h"
#include "programs/first_start.h"
#include "programs/host_choice.h"
#include "programs/wiring/wiring.h"
#include "shell/initial_values.h"

int main(int argc, char** argv) {
  using namespace hestiva;
  const std::string name = programs::startedAs(argv, "Hestiva");
  const std::string setupName = programs::companionName(name);
  bool window = false;
  bool desktop = false;
  if (const auto stop = programs::readCommandLine(
          argc, argv, name,
          "Home energy and solar-heating calculator. Reads INITVAL.DFV (written by\n" + setupName +
              ") from the current directory and runs on the terminal it is\n" + "started from.\n",
          window, desktop)) {
    return *stop;
  }
  if (desktop) {
    std::string error;
    if (!programs::enterDocumentsFolder(error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return programs::kCannotRun;
    }
  }
  hosts::PosixFileSystem files;  // the current directory
  // An installed Hestiva gives a folder without INITVAL.DFV the default one (a build tree has
  // no installed default, and stops without the file as before).
  const auto defaults = programs::installedDefaults(HESTIVA_DATA_FROM_BIN);
  programs::provideInitialValues(files, defaults, setupName.c_str());

  std::string stopMessage;
  const int status = programs::runOnHost(window, {}, [&](console::Console& console) {
    return wiring::runProgram(console, files, &stopMessage);
  });
  if (!stopMessage.empty()) {
    // The stop was written on the program's own screen, which the terminal has just left: say it
    // again where the user returns to, between line ends as on that screen.
    std::printf("\n%s\n", stopMessage.c_str());
    std::fflush(stdout);
    // Only reading INITVAL.DFV can stop the program before its first screen: say which file it
    // was and how to make one.
    programs::explainInitialValuesStop(name.c_str(), setupName.c_str(), !defaults.empty());
  }
  return status;
}
