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
#include "hosts/terminal/frame.h"
#include "hosts/terminal/renderer.h"
#include "programs/wiring/wiring.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/temp_directory.h"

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

// A session that walks every option: hot water, solar flux with its chart, a building of one
// surface, investment payback, collector sizing, the reserved options, a save and a load, help
// pages and the unit keys, then F10 and "y".
const char* kSession =
    " "  // welcome screen
    "1{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}g{Enter}{Enter}n"
    "{Enter}2{Enter}{Enter}{Enter}y{Enter} "  // solar flux and its bar chart
    "3Test house{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}n{Enter}n{Enter}"
    "Wall{Enter}100{Enter}11{Enter}{Enter}n{Enter} "
    "4{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}e{Enter}{Enter}{Enter}o{Enter} "
    "5{Enter}h{Enter}a{Enter} "
    "6 7 "
    "8BENCH.DAT{Enter}9BENCH.DAT{Enter}"
    "{F6}{F5}{F1} "
    "{F10}y";

void ScriptedSession(benchmark::State& state) {
  testing::TempDirectory dir;
  dir.write("INITVAL.DFV", testing::defaultInitialValues());
  const auto keys = hosts::parseKeys(kSession);
  std::size_t delivered = 0;
  for (auto _ : state) {
    hosts::ScriptHost host(keys);
    console::Console console(host);
    try {
      benchmark::DoNotOptimize(wiring::runProgram(console));
    } catch (const hosts::ScriptEnded&) {
    }
    delivered += host.keysDelivered();
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(delivered), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScriptedSession)->Unit(benchmark::kMillisecond);

// The main menu as the program draws it, for the renderer benchmarks.
console::Screen menuScreen() {
  testing::TempDirectory dir;
  dir.write("INITVAL.DFV", testing::defaultInitialValues());
  hosts::ScriptHost host(hosts::parseKeys(" "));
  console::Console console(host);
  try {
    wiring::runProgram(console);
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
  const terminal::Frame a = terminal::composeFrame(menu, {});
  const terminal::Frame b = terminal::composeFrame(other, {});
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
