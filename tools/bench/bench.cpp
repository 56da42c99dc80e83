// Benchmarks (not tests): number-form throughput, a scripted session through every option, and
// what the terminal renderer sends for typical screen changes.
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DHESTIVA_BENCH=ON
//   cmake --build build/bench --target bench && build/bench/tools/bench/bench
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/number_forms.h"
#include "hosts/script/script_host.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/renderer.h"
#include "programs/wiring/wiring.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"

namespace {

using namespace hestiva;
using console::Single;

const std::array<Single, 8> kValues = {Single(5.0f),        Single(-1.5f),  Single(0.5f),
                                       Single(1.0f / 3.0f), Single(1e7f),   Single(12345678.0f),
                                       Single(123.45f),     Single(1.5e-7f)};

void FreeForm(benchmark::State& state) {
  std::size_t n = 0;
  for (auto _ : state) {
    for (Single v : kValues) benchmark::DoNotOptimize(console::freeForm(v));
    n += kValues.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(n));
}
BENCHMARK(FreeForm);

void PromptTemplate(benchmark::State& state) {
  const std::string tmpl = "\\                                \\ [ ######.## ] ";
  std::vector<console::Item> items = {std::string("Heating degree-days"), Single(2233.0f)};
  for (auto _ : state) benchmark::DoNotOptimize(console::formatTemplate(tmpl, items));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PromptTemplate);

void MoneyTemplate(benchmark::State& state) {
  const std::string tmpl = "\\                                     \\ $$####,.##";
  std::vector<console::Item> items = {std::string("Annual cost"), Single(1234.5f)};
  for (auto _ : state) benchmark::DoNotOptimize(console::formatTemplate(tmpl, items));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MoneyTemplate);

// A session that walks every option: hot water with its pie chart, solar flux with its bar chart,
// a new building with a basement floor, below-grade walls and an R-value from the material
// picker, then the element editor (an area changed, a surface added, the calculation again),
// investment payback, collector sizing for the heat load, the two reserved options, a save and
// a load, the main menu help, the unit keys, F3 in a question, and at last F10 and "y". The run
// must end normally: a script that runs out of keys part-way measures less than it claims.
const char* kSession =
    " "  // welcome screen
    "1{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}g{Enter}{Enter}"
    "y{Enter} "                        // hot water and its pie chart
    "2{Enter}{Enter}{Enter}y{Enter} "  // solar flux and its bar chart
    "3Test house{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"
    "y{Enter}30{Enter}40{Enter}6{Enter}"              // basement floor
    "y{Enter}{Enter}{Enter}{Enter}4{Enter}11{Enter}"  // below-grade walls
    "North wall{Enter}320{Enter}11{Enter}"
    "Window{Enter}40{Enter}{F1}{Right}{Down}{Down}+{Down}+={Enter}"  // the material picker
    "{Enter}y{Enter} "                                               // the report and its pie chart
    "3e1{Enter}a400{Enter}-1{Enter}Door{Enter}20{Enter}2{Enter}0{Enter}n{Enter}"  // the editor
    "4{Enter}{Enter}{Enter}5000{Enter}{Enter}{Enter}o{Enter}{Enter}{Enter}e{Enter} "
    "5{Enter}H{Enter}w{Enter} "
    "6 7 "
    "8BENCH.DAT{Enter}9BENCH.DAT{Enter}"
    "{F6}{F5}{F1} {F6}1{F3}n{Enter}{F5}"
    "{F10}y{Enter}";

void ScriptedSession(benchmark::State& state) {
  testing::MemoryFileSystem files;
  files.put("INITVAL.DFV", testing::defaultInitialValues());
  const auto keys = hosts::parseKeys(kSession);
  std::size_t delivered = 0;
  for (auto _ : state) {
    hosts::ScriptHost host(keys);
    console::Console console(host);
    try {
      benchmark::DoNotOptimize(wiring::runProgram(console, files));
    } catch (const hosts::ScriptEnded&) {
      state.SkipWithError("the session ran out of keys before F10 and y");
      break;
    }
    delivered += host.keysDelivered();
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(delivered), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScriptedSession)->Unit(benchmark::kMillisecond);

// Start-up to the first frame: initial values read, tables filled, the welcome screen drawn and
// presented, up to its wait for a key (where the script, having no key, ends the run).
void StartToWelcome(benchmark::State& state) {
  testing::MemoryFileSystem files;
  files.put("INITVAL.DFV", testing::defaultInitialValues());
  for (auto _ : state) {
    hosts::ScriptHost host(std::vector<console::KeyPress>{});
    console::Console console(host);
    try {
      wiring::runProgram(console, files);
    } catch (const hosts::ScriptEnded&) {
    }
    if (host.screensPresented() == 0) {
      state.SkipWithError("no frame was presented");
      break;
    }
  }
}
BENCHMARK(StartToWelcome)->Unit(benchmark::kMillisecond);

// The main menu as the program draws it, for the renderer benchmarks.
console::Screen menuScreen() {
  testing::MemoryFileSystem files;
  files.put("INITVAL.DFV", testing::defaultInitialValues());
  hosts::ScriptHost host(hosts::parseKeys(" "));
  host.recordScreens(true);
  console::Console console(host);
  try {
    wiring::runProgram(console, files);
  } catch (const hosts::ScriptEnded&) {
  }
  return host.lastScreen();
}

void RenderChange(benchmark::State& state, int change) {
  const console::Screen menu = menuScreen();
  console::Screen other = menu;
  auto& page = other.pages[0];
  if (change == 0) {
    page[static_cast<std::size_t>(21 * 80 + 47)].code = '5';  // one cell: a typed digit
  } else if (change == 1) {
    const std::string metric = "Metric.  ";  // the status line's unit name
    for (std::size_t k = 0; k < metric.size(); ++k) {
      page[static_cast<std::size_t>(24 * 80 + 23) + k].code = static_cast<std::uint8_t>(metric[k]);
    }
  }
  const terminal::CellGrid a = terminal::composeGrid(menu, {});
  const terminal::CellGrid b = terminal::composeGrid(other, {});
  std::size_t bytes = 0;
  for (auto _ : state) {
    terminal::Renderer renderer;
    if (change == 2) {
      bytes = renderer.render(a).size();  // a full redraw of the menu
    } else {
      renderer.render(a);
      bytes = renderer.render(b).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(RenderChange, one_cell, 0);
BENCHMARK_CAPTURE(RenderChange, status_line_units, 1);
BENCHMARK_CAPTURE(RenderChange, full_menu, 2);

}  // namespace

BENCHMARK_MAIN();
