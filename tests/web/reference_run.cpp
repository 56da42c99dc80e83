// web_reference_run: the same program the browser page runs, on the script host, for the page's
// tests to compare against: files written and screens shown for the same keys.
//   web_reference_run hestiva|setup <directory> <keys>
// runs the program in the directory (its files stay there) with the keys (the script host's
// key script: characters, {Enter}, {F1}..{F10}, ...) until they run out or the program ends, and
// prints the screen as the run left it, as 25 lines of UTF-8.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "hosts/posix/posix_file_system.h"
#include "hosts/script/script_host.h"
#include "programs/wiring/wiring.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
  using namespace hestiva;
  if (argc != 4 || (std::strcmp(argv[1], "hestiva") != 0 && std::strcmp(argv[1], "setup") != 0)) {
    std::fputs("Usage: web_reference_run hestiva|setup <directory> <keys>\n", stderr);
    return 2;
  }
  if (chdir(argv[2]) != 0) {
    std::perror(argv[2]);
    return 2;
  }
  const bool setup = std::strcmp(argv[1], "setup") == 0;
  hosts::ScriptHost host(argv[3], console::localTimeNow());
  hosts::PosixFileSystem files;  // the directory, now the current one
  int status = -1;
  std::string screen;
  {
    console::Console console(host);
    try {
      status = setup ? setup::setupProgram(console, files) : wiring::runProgram(console, files);
    } catch (const hosts::ScriptEnded&) {
      status = -1;  // the keys ran out: the usual end of a comparison
    }
    screen = hosts::screenUtf8(console.screen());
  }
  std::fputs(screen.c_str(), stdout);
  std::fprintf(stderr, "status %d\n", status);
  return 0;
}
