// Fuzzes the element data file reader: any file either reads whole (a surface count from 0 to
// 25, every number finite) and is taken over by the run state, or raises a run-time error, which
// the load routine's own trap turns into "File error, data not loaded.". No other exception, no
// crash, no read outside the tables.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/basic_error.h"
#include "console/text_file.h"
#include "elementfiles/element_files.h"
#include "shell/run_state.h"
#include "tests/support/memory_file_system.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hestiva;
  testing::MemoryFileSystem files;
  files.put("FUZZ.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  elementfiles::ElementData read;
  try {
    console::InputFile file(files, "FUZZ.DAT", console::InputFile::NumberStart::SkipBlanks);
    read = elementfiles::readElementData(file);
  } catch (const console::BasicError&) {
    return 0;
  }
  const float count = read.surfaceCount.value();
  if (!(count >= 0.0f && count <= 25.0f) || count != std::floor(count)) std::abort();
  const auto finite = [](console::Single v) { return std::isfinite(v.value()); };
  bool ok = finite(read.basementSlot) && finite(read.latitude) && finite(read.tilt) &&
            finite(read.azimuth);
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
    ok = ok && finite(read.surfaceArea[i]) && finite(read.surfaceRValue[i]);
  }
  if (!ok) std::abort();
  shell::RunState& state = fuzz::freshRunState();
  elementfiles::applyElementData(state, read);
  if (state.surfaceCount.value() != count) std::abort();
  return 0;
}
