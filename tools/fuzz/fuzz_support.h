#pragma once
// What the harnesses share: key presses made from fuzz bytes, a fresh run-state record, and a
// fresh script host with its console. The files a harness gives the program are held in memory
// (tests/support/memory_file_system.h), fresh for every input, so one input cannot change what
// the next one finds.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "hosts/script/script_host.h"
#include "shell/run_state.h"

namespace hestiva::fuzz {

struct Session {
  hosts::ScriptHost host;
  console::Console console{host};
};

// The script host and console of one input, typing the given keys. One pair is kept for the
// whole fuzzing run: at every call the host is made anew (recording no screens: a run presents
// thousands and none is looked at) and the console is reset, which keeps only the storage of
// its pages; a new console's pages cost more than a short input.
inline Session& freshSession(std::vector<console::KeyPress> keys) {
  static Session session;
  session.host = hosts::ScriptHost(std::move(keys));
  session.host.recordScreens(false);
  session.console.reset();
  return session;
}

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
