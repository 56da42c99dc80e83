#pragma once
// The initial-values file that setup writes when every question is answered with its default
// and the adapter is a colour one, written without asking: for a working folder that has none
// yet (tools/run.sh through initval_defaults, the browser page).
#include "console/file_system.h"

namespace hestiva::setup {

// Writes INITVAL.DFV among the files with setup's defaults and record 1 = 0 (a colour
// graphics adapter). A failure raises its BasicError; the file that stood there is then kept.
void writeDefaultInitialValues(console::FileSystem& files);

}  // namespace hestiva::setup
