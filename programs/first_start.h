#pragma once
// What an installed Hestiva does before it starts: find the files installed with it, give a
// working folder without INITVAL.DFV the installed default one, and (for the desktop menu) move
// into the user's own folder for Hestiva's files.
#include <filesystem>
#include <string>

#include "console/file_system.h"

namespace hestiva::programs {

// The installed default INITVAL.DFV: `dataFromBin` (the data folder relative to the programs'
// folder, fixed at build time) under the running program's folder. Empty when the program is
// not installed (a build tree has no such file).
std::filesystem::path installedDefaults(const std::string& dataFromBin);

// Copies `defaults` to INITVAL.DFV in the current directory when that has none, through `files`
// (written whole and put in place, so a failure leaves no half-written file). Says what it did
// on standard error (`setupName` is the program that chooses other values). Returns false,
// having said why, when the copy failed.
bool provideInitialValues(console::FileSystem& files, const std::filesystem::path& defaults,
                          const char* setupName);

// The Hestiva folder of the user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, or
// ~/Documents), made when missing and made the current directory. Returns false and sets
// `error` when there is no home folder or it cannot be made or entered.
bool enterDocumentsFolder(std::string& error);

// After a stop in reading INITVAL.DFV (the program's message already written), says on
// standard error in one line which file it was and how to make one: with setup (`setupName`)
// and, in the build tree (not `installed`), with ./tools/run.sh, which writes the default.
void explainInitialValuesStop(const char* programName, const char* setupName, bool installed);

}  // namespace hestiva::programs
