/*
 * Both programs go through one runner: it fills the memory file system, scripts the keys, runs the
 * program on a console over a recording host, and copies screens, beeps and files into the result.
 * The entry points differ only in the keys typed first, the program called and the status that
 * counts as normal. A script that runs out or a host stop arrives as an exception, and the results
 * are gathered all the same.
 */
#include "tests/support/program.h"

#include <functional>

#include "console/console.h"
#include "programs/wiring/wiring.h"
#include "setup/setup.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {

namespace {

using Program = std::function<int(console::Console&, console::FileSystem&, std::string*)>;

ProgramRun runOn(const ProgramSetup& setup, MemoryFileSystem& files, const std::string& leading,
                 const Program& program, int normalStatus) {
  if (setup.initialValues) files.put("INITVAL.DFV", *setup.initialValues);
  // These go in second, so an INITVAL.DFV given here replaces the one above.
  for (const auto& [name, bytes] : setup.files) files.put(name, bytes);

  ProgramRun run;
  // Counted as parsed keys, not characters, because a welcome key such as {Enter} is one key;
  // framesAfterKeys adds this number to its own.
  run.leadingKeys = hosts::parseKeys(leading).size();
  RecordingHost host(leading + setup.keys, setup.clock);
  host.addSteps(setup.steps);
  console::Console console(host);
  try {
    run.status = program(console, files, &run.stopMessage);
    run.end = run.status == normalStatus ? ProgramRun::End::Normal : ProgramRun::End::Stopped;
  } catch (const hosts::ScriptEnded&) {
    run.end = ProgramRun::End::KeysRanOut;
    run.status = -1;
  } catch (const console::ProgramStop& stop) {
    run.end = ProgramRun::End::HostStop;
    run.status = stop.status;
  }
  run.frames = host.frames();
  run.finalScreen = console.screen();
  run.beeps = host.beeps();
  run.files = files.files();
  run.stepScreens = host.stepScreens();
  // Steps without a recorded screen get the final one: with three steps and one screen recorded,
  // the last two entries are the final screen.
  run.stepScreens.resize(setup.steps.size(), run.finalScreen);
  return run;
}

}  // namespace

std::string ProgramRun::lastRow(int r) const {
  return trimmedRow(lastScreen(), r);
}

std::vector<Frame> ProgramRun::framesAfterKeys(std::size_t n) const {
  std::vector<Frame> result;
  for (const Frame& f : frames)
    if (f.keysDelivered >= leadingKeys + n) result.push_back(f);
  return result;
}

ProgramRun runHestiva(const ProgramSetup& setup, MemoryFileSystem& files) {
  // A space and option 6 give the script " 6"; option 0 adds no digit.
  const std::string leading =
      setup.welcomeKey + (setup.option > 0 ? std::to_string(setup.option) : std::string());
  return runOn(
      setup, files, leading,
      [](console::Console& console, console::FileSystem& fs, std::string* stopMessage) {
        return wiring::runProgram(console, fs, stopMessage);
      },
      wiring::kNormalEnd);
}

ProgramRun runHestiva(const ProgramSetup& setup) {
  // This file system ends with the call; the result holds its own copy of the files.
  MemoryFileSystem files;
  return runHestiva(setup, files);
}

ProgramRun runSetup(const ProgramSetup& setup, MemoryFileSystem& files) {
  return runOn(
      setup, files, "",
      [](console::Console& console, console::FileSystem& fs, std::string* stopMessage) {
        const int status = setup::setupProgram(console, fs);
        // setup shows its stop on the screen only; the last line written is its text.
        if (status != setup::kWritten && stopMessage != nullptr) {
          // The cursor rests on the row below the last line written, hence the row above it.
          const console::Screen& screen = console.screen();
          *stopMessage = trimmedRow(screen, screen.cursorRow - 1);
        }
        return status;
      },
      setup::kWritten);
}

ProgramRun runSetup(const ProgramSetup& setup) {
  MemoryFileSystem files;
  return runSetup(setup, files);
}

}  // namespace hestiva::testing
