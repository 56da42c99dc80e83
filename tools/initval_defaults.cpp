// initval_defaults: writes INITVAL.DFV in the current directory with every value at setup's
// default and a colour adapter (record 1 = 0): the file setup writes when every question is
// answered with its default. tools/run.sh uses it to give a fresh working folder a file.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/basic_error.h"
#include "hosts/posix/posix_file_system.h"
#include "setup/default_initial_values.h"

int main(int argc, char** argv) {
  using namespace hestiva;
  if (argc > 1) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    std::fputs(
        "Usage: initval_defaults\n"
        "Writes INITVAL.DFV in the current directory with setup's defaults for a colour "
        "adapter.\n",
        help ? stdout : stderr);
    return help ? 0 : 2;
  }
  try {
    hosts::PosixFileSystem files;  // the current directory
    setup::writeDefaultInitialValues(files);
  } catch (const console::BasicError& error) {
    std::fprintf(stderr, "initval_defaults: %s\n",
                 std::string(console::errorText(error.number)).c_str());
    return 1;
  }
  return 0;
}
