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

// The script host and console of one input, typing the given keys, from the start of the
// input to its end. One host and one console serve the whole fuzzing run: the host is made anew
// for every input (recording no screens: a run presents thousands and none is looked at), and
// when the input ends the console is reset and the host emptied. That keeps only the storage of
// the pages (a new console's pages cost more than a short input) and frees whatever else the
// input took, so that each input frees what it allocated and libFuzzer has no cause to run it
// again looking for a leak.
class InputSession {
 public:
  explicit InputSession(std::vector<console::KeyPress> keys) : shared_(shared()) {
    shared_.host = hosts::ScriptHost(std::move(keys));
    shared_.host.recordScreens(false);
  }
  ~InputSession() {
    shared_.console.reset();
    shared_.host = hosts::ScriptHost();
  }
  InputSession(const InputSession&) = delete;
  InputSession& operator=(const InputSession&) = delete;

  hosts::ScriptHost& host() { return shared_.host; }
  console::Console& console() { return shared_.console; }

 private:
  struct Shared {
    hosts::ScriptHost host;
    console::Console console{host};
  };
  static Shared& shared() {
    static Shared kept;
    return kept;
  }
  Shared& shared_;
};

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
