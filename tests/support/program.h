#pragma once
// Runs the whole of Hestiva, exactly as main() runs it, on the script host, with its files in
// memory, and hands back what a person would have seen and what the run left on the disk.
//
//   #include "tests/support/program.h"
//   using namespace hestiva::testing;
//   ProgramRun run = runHestiva({.keys = "6{Enter}{F10}y"});
//   EXPECT_EQ(run.row(run.frames.back().screen, 1), ...);
//
// ProgramSetup:
//   initialValues  the bytes of INITVAL.DFV; default: the file setup writes with every default
//                  and a colour adapter (defaultInitialValues(true) for a monochrome one);
//                  std::nullopt: no INITVAL.DFV at all.
//   files          further files put in the current folder first, by name (e.g. "HOUSE.DAT").
//   welcomeKey     the key script that ends the welcome screen, sent before `keys` (default a
//                  space; "" to script the welcome screen yourself).
//   keys           the key script (hosts::parseKeys: characters, {Enter}, {F1}..{F10}, {Bksp},
//                  {Ctrl-A}, {Nul}, {Up}, ...).
//   clock          the fixed date and time of the host (default 03-07-2026 09:05:03).
// ProgramRun:
//   end, status    how the run ended: Normal (F10 and "y", status 0), Stopped (an error before
//                  the general trap, status 1, stopMessage holds the error text), KeysRanOut
//                  (the program waited for a key when the script was used up; status -1: the
//                  usual end of a scenario), HostStop (console::ProgramStop, its status).
//   frames         every screen presented to the host (the console presents before each wait),
//                  each with the number of keys delivered and of beeps sounded before it.
//   finalScreen    the console's screen when the run ended.
//   beeps          every tone asked for (the 800 Hz beep, the 1000/500 Hz refusal chirp).
//   files          every file left in the file system, by name, with its bytes.
//   row(screen, r) row r of a screen's visible page as code-page-437 bytes (80 characters).
//   framesAfterKeys(n) the frames presented after the first n keys of `keys` were delivered
//                  (the welcome key not counted).
// runHestiva(setup, files) runs with a file system the test has prepared (a write that fails, a
// read-only file): the setup's files are put in it first.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "console/screen.h"
#include "hosts/script/script_host.h"
#include "programs/wiring/wiring.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"

namespace hestiva::testing {

inline constexpr console::LocalTime kTestClock{2026, 3, 7, 9, 5, 3};

struct ProgramSetup {
  std::optional<std::string> initialValues = defaultInitialValues();
  std::map<std::string, std::string> files = {};
  std::string welcomeKey = " ";
  std::string keys = "";
  console::LocalTime clock = kTestClock;
};

struct Frame {
  console::Screen screen;
  std::size_t keysDelivered = 0;  // of the whole script, the welcome key included
  std::size_t beeps = 0;          // tones asked for before this frame
};

struct ProgramRun {
  enum class End { Normal, Stopped, KeysRanOut, HostStop };
  End end = End::KeysRanOut;
  int status = -1;
  std::string stopMessage;
  std::size_t welcomeKeys = 0;  // keys of the welcome script
  std::vector<Frame> frames;
  console::Screen finalScreen;
  std::vector<hosts::Beep> beeps;
  std::map<std::string, std::string> files;

  static std::string row(const console::Screen& screen, int r) { return hosts::rowText(screen, r); }
  // The frames presented once the first n keys of `keys` had been delivered.
  std::vector<Frame> framesAfterKeys(std::size_t n) const {
    std::vector<Frame> result;
    for (const Frame& f : frames)
      if (f.keysDelivered >= welcomeKeys + n) result.push_back(f);
    return result;
  }
  // The number of 800 Hz beeps among the tones.
  std::size_t plainBeeps() const { return hosts::plainBeepCount(beeps); }
};

namespace detail {

// The script host, also noting for every screen presented how far the script and the beeps
// had got.
class FrameHost : public hosts::ScriptHost {
 public:
  using hosts::ScriptHost::ScriptHost;
  void present(const console::Screen& screen) override {
    hosts::ScriptHost::present(screen);
    frames.push_back(Frame{screen, keysDelivered(), beeps().size()});
  }
  std::vector<Frame> frames;
};

}  // namespace detail

inline ProgramRun runHestiva(const ProgramSetup& setup, MemoryFileSystem& files) {
  if (setup.initialValues) files.put("INITVAL.DFV", *setup.initialValues);
  for (const auto& [name, bytes] : setup.files) files.put(name, bytes);

  ProgramRun run;
  run.welcomeKeys = hosts::parseKeys(setup.welcomeKey).size();
  detail::FrameHost host(setup.welcomeKey + setup.keys, setup.clock);
  console::Console console(host);
  try {
    run.status = wiring::runProgram(console, files, &run.stopMessage);
    run.end = run.status == wiring::kNormalEnd ? ProgramRun::End::Normal : ProgramRun::End::Stopped;
  } catch (const hosts::ScriptEnded&) {
    run.end = ProgramRun::End::KeysRanOut;
    run.status = -1;
  } catch (const console::ProgramStop& stop) {
    run.end = ProgramRun::End::HostStop;
    run.status = stop.status;
  }
  run.frames = host.frames;
  run.finalScreen = console.screen();
  run.beeps = host.beeps();
  run.files = files.files();
  return run;
}

inline ProgramRun runHestiva(const ProgramSetup& setup) {
  MemoryFileSystem files;
  return runHestiva(setup, files);
}

}  // namespace hestiva::testing
