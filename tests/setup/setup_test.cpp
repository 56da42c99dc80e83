#include "setup/setup.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "console/console.h"
#include "hosts/script/script_host.h"
#include "shell/run_state.h"
#include "shell/shell.h"
#include "tests/support/console_fixture.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"

namespace hestiva::setup {
namespace {

using console::Single;
using testing::trimmedRow;

// A line of the file of the usual length, without its line end: the value's free-form text
// with its trailing space filling columns 1 to 14, five spaces and the apostrophe in column 20,
// the description.
std::string record(const std::string& freeForm, const std::string& description) {
  std::string line = freeForm + " ";
  EXPECT_LE(line.size(), 14u) << freeForm;
  line.resize(14, ' ');
  return line + "     '" + description;
}

// The first of the screens whose row holds text from column 12 (where setup asks).
const console::Screen* shownWith(const std::vector<console::Screen>& screens, int row,
                                 std::string_view text) {
  for (const console::Screen& screen : screens) {
    if (testing::row(screen, row).substr(11, text.size()) == text) return &screen;
  }
  return nullptr;
}

class SetupTest : public testing::ConsoleWithFiles {
 protected:
  // Answers the adapter question and then the 28 value questions (empty replies past the list).
  void answer(const std::string& adapter, const std::vector<std::string>& values = {}) {
    typeLine(adapter);
    for (std::size_t i = 0; i < 28; ++i) typeLine(i < values.size() ? values[i] : "");
  }
};

TEST_F(SetupTest, CapitalCAndEnterEverywhereWritesTheDefaults) {
  answer("C");
  runSetup(console, files);
  const std::string bytes = readFile("INITVAL.DFV");
  EXPECT_EQ(bytes, testing::defaultInitialValues());
  // The records the file format gives as examples, character for character.
  EXPECT_NE(bytes.find(" 2233" + std::string(14, ' ') + "'HEATING DEGREE-DAYS\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\r\n 104.5" + std::string(13, ' ') + "'Longitude of your location\r\n"),
            std::string::npos);
  EXPECT_EQ(bytes.substr(0, 48), " 0" + std::string(17, ' ') + "'0=GRAPHICS or 1=MONOCHROME\r\n");
  EXPECT_EQ(bytes.back(), '\x1a');

  shell::RunState state;
  shell::initializeRunState(state);
  shell::readInitialValues(files, state);
  EXPECT_EQ(state.monochromeDisplay, 0);
  EXPECT_EQ(state.loadFactor[1], Single(2233));
  EXPECT_EQ(state.loadFactor[2], Single(1657));
  for (std::size_t m = 1; m <= 12; ++m) EXPECT_EQ(state.sunnyDays[m], Single(25)) << m;
  EXPECT_EQ(state.latitude, Single(39));
  EXPECT_EQ(state.longitude, Single(104.5f));
  const int gallons[] = {15, 25, 15, 15, 4, 2, 3};
  for (std::size_t k = 1; k <= 7; ++k) EXPECT_EQ(state.gallonsPerUse[k], Single(gallons[k - 1]));
  EXPECT_EQ(state.inflationRate, Single(6));
  EXPECT_EQ(state.investmentYield, Single(9));
  EXPECT_EQ(state.fuelEscalation, Single(11));
  EXPECT_EQ(state.heatingCost, Single(7.5f));
  EXPECT_EQ(state.coolingCost, Single(6));
}

TEST_F(SetupTest, OnlyTheFirstCapitalLetterOfTheAdapterReplyCounts) {
  // A small m, a small c, an empty reply and other words ask again at the same place.
  typeLine("m");
  typeLine("c");
  typeLine("");
  typeLine("yes");
  answer("Mono");
  runSetup(console, files);
  EXPECT_EQ(readFile("INITVAL.DFV"), testing::defaultInitialValues(true));

  // The question stood at row 8, column 12 each time it was asked.
  int asked = 0;
  for (const console::Screen& screen : host.screens()) {
    if (testing::row(screen, 8).substr(11, 44) == "Monochrome or Color Adapter Board (M or C)? " &&
        screen.cursorRow == 8 && screen.cursorColumn == 56) {
      ++asked;
    }
  }
  EXPECT_EQ(asked, 5);
}

TEST_F(SetupTest, RepliesAreWrittenAsTypedAndZeroKeepsTheDefault) {
  std::vector<std::string> values(28);
  values[0] = "2.5E3";  // heating degree-days
  values[2] = "-5";     // January sunny days
  values[14] = "0";     // latitude
  values[15] = " 105.25 ";
  values[27] = "1e-3";  // cost of cooling
  answer("C", values);
  runSetup(console, files);

  // Records 2, 4, 17 and 29 as typed; record 16 (latitude) keeps its default.
  EXPECT_EQ(readFile("INITVAL.DFV"),
            testing::initialValuesWith({{2, record(" 2500", "HEATING DEGREE-DAYS")},
                                        {4, record("-5", "Jan. sunny days")},
                                        {17, record(" 105.25", "Longitude of your location")},
                                        {29, record(" .001", "Cost of cooling")}}));
}

TEST_F(SetupTest, ANonNumberIsRefusedAndAskedAgain) {
  typeLine("C");
  typeLine("abc");
  typeLine("1,2");
  typeLine("3000");
  for (int i = 0; i < 27; ++i) typeLine("");
  runSetup(console, files);
  EXPECT_EQ(readFile("INITVAL.DFV"),
            testing::initialValuesWith({{2, record(" 3000", "HEATING DEGREE-DAYS")}}));

  // The refusals stay below the question until the screen is cleared.
  const console::Screen* screen =
      shownWith(host.screens(), 8, "Enter your new value for COOLING DEGREE-DAYS? ");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(testing::row(*screen, 9).substr(0, 17), "?Redo from start ");
  EXPECT_EQ(testing::row(*screen, 10).substr(0, 6), "? 1,2 ");
  EXPECT_EQ(testing::row(*screen, 11).substr(0, 17), "?Redo from start ");
  EXPECT_EQ(testing::row(*screen, 12).substr(0, 7), "? 3000 ");
}

// The screens of a run that takes every default (the frame one row higher than drawn, the value
// questions on rows 6 and 8, the records shown at the end) and the file it writes are the golden
// case setup_defaults.

TEST_F(SetupTest, NothingIsWrittenBeforeTheLastAnswer) {
  files.put("INITVAL.DFV", "old file");
  typeLine("C");
  for (int i = 0; i < 27; ++i) typeLine("");
  EXPECT_THROW(runSetup(console, files), hosts::ScriptEnded);
  EXPECT_EQ(readFile("INITVAL.DFV"), "old file");
  EXPECT_EQ(fileNames(), std::vector<std::string>{"INITVAL.DFV"});
}

TEST_F(SetupTest, AWriteFailureKeepsTheOldFile) {
  files.put("INITVAL.DFV", "old file");
  // The disk fills at the first write, in the middle of the file, or at its byte 26 (five writes
  // to a record, then the byte 26 at close).
  const int writes = writesWithDiskFullAt({1, 73, 146}, "INITVAL.DFV", "old file", [this] {
    answer("C");
    runSetup(console, files);
  });
  EXPECT_EQ(writes, 146);
  EXPECT_EQ(readFile("INITVAL.DFV"), testing::defaultInitialValues());
}

// The adapter reply and Enter at each of the 28 value questions.
std::string everyDefault(const std::string& adapter) {
  return adapter + "{Enter}{Enter*28}";
}

TEST_F(SetupTest, AWriteFailureStopsWithTheErrorText) {
  testing::MemoryFileSystem disk;
  disk.failEveryWrite(61);
  const testing::ProgramRun run = testing::runWholeProgram(
      {.program = testing::Program::Setup, .initialValues = "old file", .keys = everyDefault("C")},
      disk);
  EXPECT_EQ(run.status, kWriteFailed);
  EXPECT_EQ(run.end, testing::ProgramRun::End::Stopped);
  // A line end, the text and a line end, below the records shown so far.
  const console::Screen& screen = run.lastScreen();
  const int row = screen.cursorRow - 1;
  ASSERT_GE(row, 2);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(trimmedRow(screen, row), "Disk full");
  EXPECT_EQ(trimmedRow(screen, row - 1), "");
  EXPECT_EQ(run.files.at("INITVAL.DFV"), "old file");
}

TEST_F(SetupTest, TheProgramEndsWithTheFileInPlace) {
  const testing::ProgramRun run = testing::runWholeProgram({.program = testing::Program::Setup,
                                                            .initialValues = std::nullopt,
                                                            .keys = everyDefault("M")});
  EXPECT_EQ(run.status, kWritten);
  EXPECT_EQ(run.end, testing::ProgramRun::End::Normal);
  EXPECT_EQ(run.files.at("INITVAL.DFV"), testing::defaultInitialValues(true));
  EXPECT_EQ(trimmedRow(run.lastScreen(), 23), " 6            Cost of cooling");
}

}  // namespace
}  // namespace hestiva::setup
