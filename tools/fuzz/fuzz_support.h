#pragma once
// What the harnesses share: key presses made from fuzz bytes, and a fresh run-state record. The
// files a harness gives the program are held in memory (tests/support/memory_file_system.h), fresh
// for every input, so one input cannot change what the next one finds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/host.h"
#include "shell/run_state.h"

namespace hestiva::fuzz {

// The run-state record as initializeRunState leaves it, for one input. One record is kept for
// the whole fuzzing run and assigned from an initialised copy at every call, so its strings keep
// their storage: setting up a fresh record costs more than reading a whole file.
inline shell::RunState& freshRunState() {
  static const shell::RunState initialised = [] {
    shell::RunState s;
    shell::initializeRunState(s);
    return s;
  }();
  static shell::RunState state;
  state = initialised;
  return state;
}

// Key presses from bytes: a byte 0 makes the next byte an extended key's scan code (so
// "\0\x44" is F10); every other byte is that character. A byte 0 at the very end is the NUL key.
inline std::vector<console::KeyPress> keysFromBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<console::KeyPress> keys;
  keys.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      keys.push_back(console::KeyPress::character(data[i]));
    } else if (i + 1 < size) {
      keys.push_back(console::KeyPress::extended(data[++i]));
    } else {
      keys.push_back(console::KeyPress::extended(console::scan::NulKey));
    }
  }
  return keys;
}

}  // namespace hestiva::fuzz
