#include "building/picker.h"

namespace hestiva::building {

void pickRValue(shell::Session& s) { s.state.entryValue = 0; }

}  // namespace hestiva::building
