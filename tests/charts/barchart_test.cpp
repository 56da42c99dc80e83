/*
 * Draws bar charts from a run state filled by hand and compares the recorded screen with rows
 * built here, column by column. A test fills the title, labels and values, queues the key that
 * ends the closing pause, draws, and then reads rows of the last screen. When drawing stops with
 * an error the pause is not reached, so those tests present the console themselves before they
 * read.
 */
#include "charts/barchart.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "console/console.h"
#include "hosts/script/script_host.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "tests/support/error_of.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/screen_text.h"

namespace hestiva::charts {
namespace {

using console::Single;
using testing::padded;

// Codes above 127 do not fit a signed char, so they are cast once here and the rows are compared
// char with char.
constexpr char kCross = static_cast<char>(197);
constexpr char kLine = static_cast<char>(196);
constexpr char kSide = static_cast<char>(179);
constexpr char kBlock = static_cast<char>(219);
constexpr char kShade = static_cast<char>(178);

// The rule of the top and bottom: columns 10 to 76, crosses at 10, 18, ..., 66 and 76.
std::string expectedRule() {
  // 9 blanks, 8 groups of 8 and 3 closing characters make 76 columns. The caller pads the row to
  // 80.
  std::string text(9, ' ');
  for (int tick = 0; tick < 8; ++tick) text += kCross + std::string(7, kLine);
  return text + kLine + kLine + kCross;
}

// A framed row: label, the left side at column 10, the bar, a space, the value with its
// trailing space, the right side at column 76.
std::string itemRow(const std::string& label, char glyph, int barEnd, const std::string& value) {
  // barEnd is the screen column of the last bar cell, not a length: 20 gives 10 cells, from column
  // 11 to 20, and 10 gives none.
  std::string text = label;
  text.resize(9, ' ');
  text += kSide;
  if (barEnd >= 11) text += std::string(static_cast<std::size_t>(barEnd - 10), glyph);
  text += " " + value + " ";
  // This pads a short row and would cut a long one, so the right side stays in column 76 whatever
  // the value's length.
  text.resize(75, ' ');
  text += kSide;
  text.resize(80, ' ');
  return text;
}

std::string framedEmptyRow() {
  std::string text(9, ' ');
  text += kSide;
  text.resize(75, ' ');
  text += kSide;
  text.resize(80, ' ');
  return text;
}

// Holds a console on a script host and a session with a fresh run state for each test. The members
// are built in the order they are declared, and the later ones take the earlier ones, so host must
// stay before console, and console, state and files before session.
class BarChart : public ::testing::Test {
 protected:
  BarChart() {
    shell::initializeRunState(state);
    host.recordScreens(true);
  }

  void chart(const std::vector<std::pair<std::string, float>>& items) {
    state.chartTitle = "Solar Flux on Collector";
    state.chartCount = static_cast<int>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Labels and values are stored from index 1. Nothing here checks the size of the tables, so
      // a list must not be longer than they are.
      state.barLabel[i + 1] = items[i].first;
      state.barValue[i + 1] = items[i].second;
    }
  }
  // Draws the chart and closes its pause with the key given.
  void draw(std::string_view pauseKey = "x") {
    // The key has to be queued before the call, because drawing does not return until its pause
    // has read one.
    host.addKeys(pauseKey);
    drawBarChart(session);
  }
  std::string row(int r) const { return testing::row(host.lastScreen(), r); }

  hosts::ScriptHost host;
  console::Console console{host};
  shell::RunState state;
  hestiva::testing::MemoryFileSystem files;
  shell::Session session{console, state, files};
};

TEST_F(BarChart, FrameBarsAndValues) {
  chart({{"Jan", 5}, {"Feb", 10}, {"Mar", 8}, {"Apr", 20}});
  draw();
  EXPECT_EQ(row(1), padded(std::string(27, ' ') + "Solar Flux on Collector"));
  EXPECT_EQ(row(2), padded(""));
  EXPECT_EQ(row(3), padded(""));
  EXPECT_EQ(row(4), padded(expectedRule()));
  EXPECT_EQ(row(5), framedEmptyRow());
  // The largest value, 20, fills columns 11 to 51; items alternate full block and dark shade.
  EXPECT_EQ(row(6), itemRow("Jan", kBlock, 20, " 5"));
  EXPECT_EQ(row(7), itemRow("Feb", kShade, 30, " 10"));
  EXPECT_EQ(row(8), itemRow("Mar", kBlock, 26, " 8"));
  EXPECT_EQ(row(9), itemRow("Apr", kShade, 51, " 20"));
  EXPECT_EQ(row(10), framedEmptyRow());
  EXPECT_EQ(row(11), padded(expectedRule()));
  EXPECT_EQ(row(12), padded(""));
  EXPECT_EQ(row(25).substr(0, 34), "     When ready, hit any key.     ");
  EXPECT_FALSE(host.lastScreen().cursorVisible);
}

TEST_F(BarChart, TwelveMonthsFillRowsSixToSeventeen) {
  std::vector<std::pair<std::string, float>> items;
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) items.emplace_back(months[m], static_cast<float>(m + 1));
  chart(items);
  draw();
  EXPECT_EQ(row(6).substr(0, 3), "Jan");
  // December is the twelfth item, and even items have the shade. The empty framed row and the rule
  // follow directly, on rows 18 and 19.
  EXPECT_EQ(row(17), itemRow("Dec", kShade, 51, " 12"));
  EXPECT_EQ(row(18), framedEmptyRow());
  EXPECT_EQ(row(19), padded(expectedRule()));
}

TEST_F(BarChart, ANumberInExponentFormStillEndsInsideTheFrame) {
  chart({{"Jan", 1000000}, {"Feb", 12345678}});
  draw();
  // Bar 11-51, a space at 52, " 1.234568E+07" and its trailing space in 53-66.
  EXPECT_EQ(row(7), itemRow("Feb", kShade, 51, " 1.234568E+07"));
  EXPECT_EQ(row(7).substr(51, 15), "  1.234568E+07 ");
}

TEST_F(BarChart, NegativeAndZeroValuesDrawNoBar) {
  chart({{"Jan", -5}, {"Feb", 0}, {"Mar", 4}});
  draw();
  // The minus sign takes the place of the leading blank, so "-5" is passed without one. With
  // barEnd at 10 the glyph has no effect.
  EXPECT_EQ(row(6), itemRow("Jan", kBlock, 10, "-5"));
  EXPECT_EQ(row(6).substr(9, 5), std::string(1, kSide) + " -5 ");
  EXPECT_EQ(row(7), itemRow("Feb", kShade, 10, " 0"));
  // The items without a bar still count in the alternation: the third one has the full block
  // again.
  EXPECT_EQ(row(8), itemRow("Mar", kBlock, 51, " 4"));
}

TEST_F(BarChart, ADigitAtThePauseIsCarriedToTheMainMenu) {
  chart({{"Jan", 1}});
  draw("4");
  EXPECT_EQ(state.pendingOption, Single(4));
}

TEST_F(BarChart, NoPositiveValueIsADivisionByZeroAfterTheTopRule) {
  chart({{"Jan", 0}, {"Feb", -3}});
  EXPECT_EQ(console::errorOf([&] { draw(); }), 11);
  // Brings what was drawn before the error to the host, so that row() can read it.
  console.present();
  EXPECT_EQ(row(1), padded(std::string(27, ' ') + "Solar Flux on Collector"));
  EXPECT_EQ(row(4), padded(expectedRule()));
  EXPECT_EQ(row(5), framedEmptyRow());
  // The first item's row is blank, without even a frame, so the error comes before any item is
  // drawn.
  EXPECT_EQ(row(6), padded(""));
}

TEST_F(BarChart, MoreItemsThanTheTablesHoldIsError9AfterTheTitle) {
  chart({{"Jan", 1}});
  // Only the count is raised; no thirteenth label or value is written.
  state.chartCount = 13;
  EXPECT_EQ(console::errorOf([&] { draw(); }), 9);
  console.present();
  EXPECT_EQ(row(1), padded(std::string(27, ' ') + "Solar Flux on Collector"));
  // Row 4 has no rule yet, unlike in the division by zero above: the count is refused earlier than
  // the scale.
  EXPECT_EQ(row(4), padded(""));
}

}  // namespace
}  // namespace hestiva::charts
