// Fuzzes the whole of Hestiva: the fuzz bytes are key presses (see keysFromBytes) typed from the
// welcome screen on, with the INITVAL.DFV that setup writes with every default, and, when the
// first byte is odd, a HOUSE.DAT of three surfaces to load at start. A run must end normally
// (F10 and "y") or run out of keys while the program waits for one. A run-time error escaping
// the program, any other exception, a crash or an endless loop is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/basic_error.h"
#include "console/console.h"
#include "console/text_file.h"
#include "elementfiles/element_files.h"
#include "hosts/script/script_host.h"
#include "programs/wiring/wiring.h"
#include "shell/initial_values.h"
#include "shell/run_state.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

using namespace hestiva;

// The bytes of a small element data file, as option 8 writes it.
const std::string& houseFile() {
  static const std::string bytes = [] {
    shell::RunState s;
    shell::initializeRunState(s);
    s.runTitle = "Fuzz house";
    s.surfaceCount = 3;
    s.basementSlot = 1;
    s.surfaceName[1] = "North wall";
    s.surfaceArea[1] = 320;
    s.surfaceRValue[1] = 11;
    s.surfaceName[2] = "Basement floor";
    s.surfaceName[3] = "Below-grade walls";
    testing::MemoryFileSystem files;
    console::OutputFile file(files, "HOUSE.DAT");
    elementfiles::writeElementData(file, s);
    file.close();
    return *files.file("HOUSE.DAT");
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string initialValues = testing::defaultInitialValues();
  testing::MemoryFileSystem files;
  files.put(shell::kInitialValuesFile, initialValues);
  if (data[0] & 1) files.put("HOUSE.DAT", houseFile());

  fuzz::InputSession session(fuzz::keysFromBytes(data + 1, size - 1));
  const hosts::ScriptHost& host = session.host();
  console::Console& console = session.console();
  try {
    const int status = wiring::runProgram(console, files);
    if (status != wiring::kNormalEnd) {
      std::fprintf(stderr, "Hestiva stopped with status %d\n", status);
      std::abort();
    }
    if (std::getenv("HESTIVA_FUZZ_SHOW") != nullptr) {
      std::fprintf(stderr, "normal end after %zu keys\n", host.keysDelivered());
    }
  } catch (const hosts::ScriptEnded&) {
    // For looking at an input by hand: HESTIVA_FUZZ_SHOW=1 fuzz_program FILE shows where the
    // keys ran out.
    if (std::getenv("HESTIVA_FUZZ_SHOW") != nullptr) {
      std::fprintf(stderr, "keys delivered: %zu\n%s", host.keysDelivered(),
                   hosts::screenUtf8(console.screen()).c_str());
    }
  } catch (const console::BasicError& e) {
    std::fprintf(stderr, "run-time error %d escaped the program\n", e.number);
    std::abort();
  }
  return 0;
}
