#pragma once
// The one way the tests run a whole program, Hestiva or setup: exactly as its main() runs it, on
// the recording script host with its files in memory; what comes back is what a person would
// have seen and heard, what the run left in the files and in the run state, and how it ended.
//
//   const ProgramRun run = runWholeProgram({.option = 6, .keys = "{Enter}{F10}y"});
//   EXPECT_EQ(run.finalRow(1), ...);
//   EXPECT_EQ(run.state.fuelType, Single(3));
//   const ProgramRun setup = runWholeProgram({.program = Program::Setup, .keys = "C{Enter}"});
//
// ProgramSetup, how the run starts:
//   program        Hestiva (default) or Setup. For setup no welcome key and no option digit are
//                  typed, and routines, prepare, whenKeysRunOut and earlierKeys do not apply.
//   initialValues  the bytes of INITVAL.DFV; default: the file setup writes with every default
//                  and a colour adapter (defaultInitialValues(true) for a monochrome one);
//                  std::nullopt: no INITVAL.DFV at all.
//   files          further files put in the current folder first, by name (e.g. "HOUSE.DAT").
//   welcomeKey     the key script that ends the welcome screen, sent first (default a space;
//                  "" to script the welcome screen yourself).
//   option         the option to start from the main menu after the welcome key (its digit is
//                  typed; 0: none, the keys start at the main menu).
//   keys           the key script (the notation of RecordingHost: characters, {Enter},
//                  {F1}..{F10}, {Bksp}, {Ctrl-A}, {Up}, ..., and {Enter*7} for a key repeated).
//   steps          keys typed after `keys`, a step at a time: a step's keys only when the program
//                  waits for a key with every key before them taken (RecordingHost::addSteps).
//   clock          the fixed date and time of the host (default kTestClock).
//   routines       Wired (default): the session of the program's wiring; None: a bare session
//                  with no option and no start-up routine, for tests of the shell's own loop.
//   prepare        called on the session before the run starts: a test puts in its own
//                  routines (an option that records what it sees, a welcome screen that fails).
//   whenKeysRunOut called on the session when the program waits for a key and the keys are all
//                  used up, before the run ends: what the session holds as it waits (its key
//                  states) is gone once the program has taken its key handlers off.
//   earlierKeys    Hestiva run first on the same console (on files of its own) until these keys
//                  run out, then the console reset (Console::reset) before this run starts;
//                  earlierEnd says how that run ended.
// ProgramRun, what the run gave:
//   end, status    how the run ended: Normal (the program ended by itself: status 0), Stopped
//                  (an error before the general trap, status 1, stopMessage holds the error
//                  text), KeysRanOut (the program waited for a key when the script was used up;
//                  status -1: the usual end of a scenario), HostStop (console::ProgramStop).
//   presented      every screen presented to the host (the console presents before each wait),
//                  each with the number of keys taken and of beeps sounded before it.
//   finalScreen    the console's screen when the run ended; finalRow(r) its row r.
//   beeps          every tone asked for (the 800 Hz beep, the 1000/500 Hz refusal chirp).
//   files          every file left in the file system, by name, with its bytes.
//   state          the run state as the run left it (Hestiva's; empty for setup).
//   stepScreens    for each step, the screen the program waited on once its keys were taken
//                  (the final screen for a step after which the program ended).
//   presentedAfterKeys(n) the screens presented after the first n keys of `keys` were taken
//                  (the welcome key and the option's digit not counted).
// runWholeProgram(setup, files) runs with a file system the test has prepared (a write that
// fails, a read-only file): the setup's files are put in it first.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "hosts/script/script_host.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/single_printer.h"

namespace hestiva::testing {

// The programs a test can run.
enum class Program { Hestiva, Setup };

// The routines of a session: the program's wiring, or none (the test supplies its own).
enum class Routines { Wired, None };

struct ProgramSetup {
  Program program = Program::Hestiva;
  std::optional<std::string> initialValues = defaultInitialValues();
  std::map<std::string, std::string> files = {};
  std::string welcomeKey = " ";
  int option = 0;
  std::string keys = "";
  std::vector<std::string> steps = {};
  console::LocalTime clock = kTestClock;
  Routines routines = Routines::Wired;
  std::function<void(shell::Session&)> prepare = {};
  std::function<void(shell::Session&)> whenKeysRunOut = {};
  std::optional<std::string> earlierKeys = std::nullopt;
};

struct ProgramRun {
  enum class End { Normal, Stopped, KeysRanOut, HostStop };
  End end = End::KeysRanOut;
  int status = -1;
  std::string stopMessage;
  std::size_t leadingKeys = 0;  // the welcome key and the option's digit
  std::vector<PresentedScreen> presented;
  console::Screen finalScreen;
  std::vector<hosts::Beep> beeps;
  std::map<std::string, std::string> files;
  shell::RunState state;
  std::vector<console::Screen> stepScreens;
  End earlierEnd = End::KeysRanOut;  // how the run on earlierKeys ended

  // The last screen presented (the final screen if none was).
  const console::Screen& lastScreen() const {
    return presented.empty() ? finalScreen : presented.back().screen;
  }
  // Row r of the last screen presented, without its trailing blanks.
  std::string lastRow(int r) const;
  // Row r of the console's screen when the run ended, without its trailing blanks.
  std::string finalRow(int r) const;
  // The screens presented once the first n keys of `keys` had been taken.
  std::vector<PresentedScreen> presentedAfterKeys(std::size_t n) const;
  // The number of 800 Hz beeps among the tones.
  std::size_t plainBeeps() const { return hosts::plainBeepCount(beeps); }
};

ProgramRun runWholeProgram(const ProgramSetup& setup);
ProgramRun runWholeProgram(const ProgramSetup& setup, MemoryFileSystem& files);

}  // namespace hestiva::testing
