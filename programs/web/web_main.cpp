// Hestiva and setup in the browser: one WebAssembly module for both pages. The page runs it with
// the argument "setup" for setup, with none for Hestiva, in the directory of the files it keeps
// in the browser's storage (the page mounts it and makes it current before main starts).
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/basic_error.h"
#include "console/console.h"
#include "hosts/pixels/console_font.h"
#include "hosts/posix/posix_file_system.h"
#include "hosts/web/stored_files.h"
#include "hosts/web/web_host.h"
#include "programs/wiring/wiring.h"
#include "setup/default_initial_values.h"
#include "setup/setup.h"
#include "shell/initial_values.h"

namespace {

// Where the build puts the console font in the module's own files (outside the user's files).
constexpr const char* kFontPath = "/font/console.psf.gz";
// The status of a page that cannot run the program (no font in the build).
constexpr int kCannotRun = 2;
// A folder of the module's own, outside the user's files, for the default values the page offers.
constexpr const char* kScratch = "/tmp";

bool exists(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hestiva;
  const bool setup = argc > 1 && std::strcmp(argv[1], web::kSetupArgument) == 0;

  auto glyphs = pixels::loadConsoleFont(kFontPath);
  if (!glyphs) {
    std::fprintf(stderr, "The console font is missing from this build (%s)\n", kFontPath);
    return kCannotRun;
  }
  // The browser's C library starts with a mask that lets no one read a new file; files are made
  // as on a usual system instead, readable by the page that lists and downloads them.
  umask(022);
  web::openStoredFiles();
  // A browser that has no INITVAL.DFV yet gets the one setup writes with all its defaults, as a
  // stored file of its own that the user can download, replace or rewrite with setup.
  web::StoredFileSystem files;
  if (!exists(shell::kInitialValuesFile)) {
    try {
      setup::writeDefaultInitialValues(files);
    } catch (const console::BasicError& error) {
      // The browser refused to store it: the page keeps its own copy, so that Hestiva starts.
      std::fprintf(stderr, "Cannot store the default INITVAL.DFV: %s\n",
                   std::string(console::errorText(error.number)).c_str());
      try {
        hosts::PosixFileSystem here;
        setup::writeDefaultInitialValues(here);
        web::keepUnstored(shell::kInitialValuesFile);
      } catch (const console::BasicError&) {
      }
    }
  }

  web::WebHost host(std::move(*glyphs));
  int status = 0;
  {
    console::Console console(host);
    try {
      status = setup ? setup::setupProgram(console, files) : wiring::runProgram(console, files);
    } catch (const console::ProgramStop& stop) {
      status = stop.status;
    }
    // What the program wrote last (setup's records, the text of a stop) stays on the page.
    console.present();
  }
  host.ended(status);
  // Hestiva stopped while it read INITVAL.DFV, the one file read before its welcome screen: the
  // page offers to put setup's defaults in its place.
  if (!setup && status == wiring::kStopped && files.reads() == 1 &&
      files.lastRead() == shell::kInitialValuesFile) {
    try {
      hosts::PosixFileSystem scratch(kScratch);
      setup::writeDefaultInitialValues(scratch);
      web::offerReplacement(shell::kInitialValuesFile, scratch.readFile(shell::kInitialValuesFile));
    } catch (const console::BasicError&) {
    }
  }
  return status;
}
