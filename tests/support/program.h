#pragma once
// Runs a whole program, exactly as its main() runs it, on the recording script host with its
// files in memory, and hands back what a person would have seen and what the run left in the
// files.
//
//   ProgramRun run = runHestiva({.option = 6, .keys = "{Enter}{F10}y"});
//   EXPECT_EQ(row(run.lastScreen(), 1), ...);
//
// ProgramSetup:
//   initialValues  the bytes of INITVAL.DFV; default: the file setup writes with every default
//                  and a colour adapter (defaultInitialValues(true) for a monochrome one);
//                  std::nullopt: no INITVAL.DFV at all.
//   files          further files put in the current folder first, by name (e.g. "HOUSE.DAT").
//   welcomeKey     the key script that ends the welcome screen, sent first (default a space;
//                  "" to script the welcome screen yourself).
//   option         the option to start from the main menu after the welcome key (its digit is
//                  typed; 0: none, the keys start at the main menu).
//   keys           the key script (hosts::parseKeys: characters, {Enter}, {F1}..{F10}, {Bksp},
//                  {Ctrl-A}, {Nul}, {Up}, ...).
//   steps          keys typed after `keys`, a step at a time: a step's keys only when the program
//                  waits for a key with every key before them taken (RecordingHost::addSteps).
//   clock          the fixed date and time of the host (default kTestClock).
// ProgramRun:
//   end, status    how the run ended: Normal (the program ended by itself: status 0), Stopped
//                  (an error before the general trap, status 1, stopMessage holds the error
//                  text), KeysRanOut (the program waited for a key when the script was used up;
//                  status -1: the usual end of a scenario), HostStop (console::ProgramStop).
//   frames         every screen presented to the host (the console presents before each wait),
//                  each with the number of keys taken and of beeps sounded before it.
//   finalScreen    the console's screen when the run ended.
//   beeps          every tone asked for (the 800 Hz beep, the 1000/500 Hz refusal chirp).
//   files          every file left in the file system, by name, with its bytes.
//   stepScreens    for each step, the screen the program waited on once its keys were taken
//                  (the final screen for a step after which the program ended).
//   framesAfterKeys(n) the frames presented after the first n keys of `keys` were taken (the
//                  welcome key and the option's digit not counted).
// runHestiva(setup, files) runs with a file system the test has prepared (a write that fails, a
// read-only file): the setup's files are put in it first.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "hosts/script/script_host.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/recording_host.h"

namespace hestiva::testing {

struct ProgramSetup {
  std::optional<std::string> initialValues = defaultInitialValues();
  std::map<std::string, std::string> files = {};
  std::string welcomeKey = " ";
  int option = 0;
  std::string keys = "";
  std::vector<std::string> steps = {};
  console::LocalTime clock = kTestClock;
};

struct ProgramRun {
  enum class End { Normal, Stopped, KeysRanOut, HostStop };
  End end = End::KeysRanOut;
  int status = -1;
  std::string stopMessage;
  std::size_t leadingKeys = 0;  // the welcome key and the option's digit
  std::vector<Frame> frames;
  console::Screen finalScreen;
  std::vector<hosts::Beep> beeps;
  std::map<std::string, std::string> files;
  std::vector<console::Screen> stepScreens;

  // The last screen presented (the final screen if none was).
  const console::Screen& lastScreen() const {
    return frames.empty() ? finalScreen : frames.back().screen;
  }
  // Row r of the last screen presented, without its trailing blanks.
  std::string lastRow(int r) const;
  // The frames presented once the first n keys of `keys` had been taken.
  std::vector<Frame> framesAfterKeys(std::size_t n) const;
  // The number of 800 Hz beeps among the tones.
  std::size_t plainBeeps() const { return hosts::plainBeepCount(beeps); }
};

ProgramRun runHestiva(const ProgramSetup& setup);
ProgramRun runHestiva(const ProgramSetup& setup, MemoryFileSystem& files);

// The setup program on the same terms: no welcome key and no option digit are typed.
ProgramRun runSetup(const ProgramSetup& setup);
ProgramRun runSetup(const ProgramSetup& setup, MemoryFileSystem& files);

}  // namespace hestiva::testing
