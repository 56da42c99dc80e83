// Fuzzes the reader of INITVAL.DFV: any file either reads into the run state with every value
// finite or raises a run-time error (which stops Hestiva with its text before anything is
// shown). No other exception, no crash.
#include "shell/initial_values.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/basic_error.h"
#include "shell/run_state.h"
#include "shell/shell.h"
#include "tests/support/memory_file_system.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hestiva;
  testing::MemoryFileSystem files;
  files.put(shell::kInitialValuesFile, std::string_view(reinterpret_cast<const char*>(data), size));
  shell::RunState& state = fuzz::freshRunState();
  try {
    shell::readInitialValues(files, state);
  } catch (const console::BasicError&) {
    return 0;
  }
  const auto finite = [](console::Single v) { return std::isfinite(v.value()); };
  bool ok = finite(state.latitude) && finite(state.longitude) && finite(state.inflationRate) &&
            finite(state.investmentYield) && finite(state.fuelEscalation) &&
            finite(state.heatingCost) && finite(state.coolingCost);
  for (std::size_t i = 1; i <= 12; ++i) ok = ok && finite(state.sunnyDays[i]);
  for (std::size_t i = 1; i <= 7; ++i) ok = ok && finite(state.gallonsPerUse[i]);
  for (std::size_t i = 1; i <= 2; ++i) ok = ok && finite(state.loadFactor[i]);
  if (!ok) std::abort();
  return 0;
}
