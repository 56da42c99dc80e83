/*
 * Runs Hestiva or setup against a RecordingHost and a MemoryFileSystem and gathers what the run
 * left behind into a ProgramRun. Each program is wrapped as a callable and handed to runOn, which
 * places the files, queues the keys, starts the program through endOf and then copies the results
 * out. The host, the console and the session live just as long as the run, so everything a test
 * reads afterwards is a copy.
 */
#include "tests/support/program.h"

#include <functional>
#include <utility>

#include "console/console.h"
#include "programs/wiring/wiring.h"
#include "setup/setup.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {

namespace {

// A program on a console over the host and on the files: its exit status, and the text of a
// stop in *stopMessage.
using ProgramMain =
    std::function<int(RecordingHost&, console::Console&, console::FileSystem&, std::string*)>;

// Takes the host's call for keys run out off again when the run is over, however it ended.
class KeysRunOutCall {
 public:
  // Ties the host's callback to a scope: the call refers to a session that dies before the host
  // does, so it must be gone by then, also when an exception ends the run.
  KeysRunOutCall(RecordingHost& host, std::function<void()> call) : host_(host) {
    host_.whenKeysRunOut(std::move(call));
  }
  KeysRunOutCall(const KeysRunOutCall&) = delete;
  KeysRunOutCall& operator=(const KeysRunOutCall&) = delete;
  ~KeysRunOutCall() { host_.whenKeysRunOut(nullptr); }

 private:
  RecordingHost& host_;
};

// The named files go in last, so an INITVAL.DFV among them replaces initialValues.
void putFiles(const ProgramSetup& setup, MemoryFileSystem& files) {
  if (setup.initialValues) files.put("INITVAL.DFV", *setup.initialValues);
  for (const auto& [name, bytes] : setup.files) files.put(name, bytes);
}

// Runs the program (which sets status) and says how it ended; status -1 when the keys ran out.
ProgramRun::End endOf(const std::function<void()>& program, int& status, int normalStatus) {
  // The program sets status by returning; when it throws, that assignment is skipped and the
  // handlers set status instead. Exceptions of other types pass through to the test.
  try {
    program();
    return status == normalStatus ? ProgramRun::End::Normal : ProgramRun::End::Stopped;
  } catch (const hosts::ScriptEnded&) {
    status = -1;
    return ProgramRun::End::KeysRanOut;
  } catch (const console::ProgramStop& stop) {
    status = stop.status;
    return ProgramRun::End::HostStop;
  }
}

ProgramRun runOn(const ProgramSetup& setup, MemoryFileSystem& files, const std::string& leading,
                 const ProgramMain& program, int normalStatus) {
  putFiles(setup, files);

  ProgramRun run;
  // Counted after expansion and parsing, so a braced key is one key: a welcome key " " with option
  // 6 gives 2.
  run.leadingKeys = hosts::parseKeys(expandKeyScript(leading)).size();
  RecordingHost host(setup.earlierKeys.value_or(""), setup.clock);
  console::Console console(host);
  if (setup.earlierKeys) {
    // The earlier run gets its own copy of the files, so what it writes cannot reach the run under
    // test.
    MemoryFileSystem earlierFiles;
    putFiles(setup, earlierFiles);
    int status = -1;
    std::string stopMessage;
    run.earlierEnd =
        endOf([&] { status = wiring::runProgram(console, earlierFiles, &stopMessage); }, status,
              wiring::kNormalEnd);
    // Assigned in place, because the console was built over this very object. The fresh host
    // starts with no recorded screens, beeps or taken keys, so the counts below belong to the
    // second run alone.
    host = RecordingHost("", setup.clock);
    console.reset();
  }
  host.addKeys(leading + setup.keys);
  host.addSteps(setup.steps);
  run.end = endOf([&] { run.status = program(host, console, files, &run.stopMessage); }, run.status,
                  normalStatus);
  run.presented = host.presented();
  run.finalScreen = console.screen();
  run.beeps = host.beeps();
  run.files = files.files();
  run.stepScreens = host.stepScreens();
  // A step's screen is recorded at the wait after it, so steps the program did not wait after are
  // filled with the final screen. With three steps and an end after the second is taken, one
  // screen is recorded and two are filled in.
  run.stepScreens.resize(setup.steps.size(), run.finalScreen);
  return run;
}

}  // namespace

std::string ProgramRun::lastRow(int r) const {
  return trimmedRow(lastScreen(), r);
}

std::string ProgramRun::finalRow(int r) const {
  return trimmedRow(finalScreen, r);
}

// n counts from the first key of `keys`: with two leading keys, n = 1 selects the screens with at
// least 3 keys delivered.
std::vector<PresentedScreen> ProgramRun::presentedAfterKeys(std::size_t n) const {
  std::vector<PresentedScreen> result;
  for (const PresentedScreen& p : presented)
    if (p.keysDelivered >= leadingKeys + n) result.push_back(p);
  return result;
}

namespace {

ProgramRun hestivaRun(const ProgramSetup& setup, MemoryFileSystem& files) {
  const std::string leading =
      setup.welcomeKey + (setup.option > 0 ? std::to_string(setup.option) : std::string());
  // Kept outside the callable so that it outlives the session and can be read however the run
  // ended.
  shell::RunState state;
  ProgramRun run = runOn(
      setup, files, leading,
      [&](RecordingHost& host, console::Console& console, console::FileSystem& fs,
          std::string* stopMessage) {
        shell::Session session = setup.routines == Routines::Wired
                                     ? wiring::makeSession(console, state, fs)
                                     : shell::Session{console, state, fs};
        if (setup.prepare) setup.prepare(session);
        std::function<void()> call;
        if (setup.whenKeysRunOut) call = [&] { setup.whenKeysRunOut(session); };
        // Declared after session and call, so it is destroyed before them and the host is not left
        // with a call into a dead session. With no whenKeysRunOut the call is empty and the host
        // skips it.
        const KeysRunOutCall keysRunOut(host, std::move(call));
        return wiring::runProgram(session, stopMessage);
      },
      wiring::kNormalEnd);
  run.state = state;
  return run;
}

ProgramRun setupRun(const ProgramSetup& setup, MemoryFileSystem& files) {
  return runOn(
      setup, files, "",
      [](RecordingHost&, console::Console& console, console::FileSystem& fs,
         std::string* stopMessage) {
        const int status = setup::setupProgram(console, fs);
        // setup shows its stop on the screen only; the last line written is its text.
        if (status != setup::kWritten && stopMessage != nullptr) {
          const console::Screen& screen = console.screen();
          *stopMessage = trimmedRow(screen, screen.cursorRow - 1);
        }
        return status;
      },
      setup::kWritten);
}

}  // namespace

ProgramRun runWholeProgram(const ProgramSetup& setup, MemoryFileSystem& files) {
  return setup.program == Program::Setup ? setupRun(setup, files) : hestivaRun(setup, files);
}

// The file system ends with this call; the result keeps its own copy of the files.
ProgramRun runWholeProgram(const ProgramSetup& setup) {
  MemoryFileSystem files;
  return runWholeProgram(setup, files);
}

}  // namespace hestiva::testing
