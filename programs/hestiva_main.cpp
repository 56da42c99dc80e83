// Hestiva: the home-energy calculator. Runs on the terminal it is started from, in the current
// directory, where it reads INITVAL.DFV (written by setup) and the element data files.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/host.h"
#include "hosts/terminal/terminal_host.h"
#include "programs/host_choice.h"
#include "programs/wiring/wiring.h"

namespace {

constexpr int kUsage = 2;

void usage(std::FILE* to) {
  std::fputs(
      "Usage: Hestiva\n"
      "Home energy and solar-heating calculator. Reads INITVAL.DFV (written by setup) from\n"
      "the current directory and runs on the terminal it is started from.\n"
      "  --window   run in a desktop window instead of the terminal (chosen by itself when\n"
      "             there is no terminal but a display)\n"
      "  --help     show this text\n"
      "  --version  show the version\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hestiva;
  bool window = false;
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      usage(stdout);
      return wiring::kNormalEnd;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("Hestiva %s\n", HESTIVA_VERSION);
      return wiring::kNormalEnd;
    }
    if (argc == 2 && std::strcmp(argv[1], "--window") == 0) {
      window = true;
    } else {
      usage(stderr);
      return kUsage;
    }
  }

  const programs::ChosenHost host = programs::chooseHost(window, {});
  if (!host.host) return kUsage;  // no terminal or window: the host has said why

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
