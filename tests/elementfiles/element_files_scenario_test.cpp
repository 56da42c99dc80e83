// Options 8 and 9 and the start-up load of HOUSE.DAT, through the whole program.
#include <gtest/gtest.h>

#include <string>

#include "tests/elementfiles/example_house.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {
namespace {

const std::string kHouse = exampleHouseFile() + "\x1a";

// The first screen presented whose row starts with the text.
const PresentedScreen* presentedWith(const ProgramRun& run, int r, const std::string& text) {
  for (const PresentedScreen& f : run.presented) {
    if (row(f.screen, r).substr(0, text.size()) == text) return &f;
  }
  return nullptr;
}

// The first screen presented that shows the main menu's option line.
const PresentedScreen* firstMenu(const ProgramRun& run) {
  for (const PresentedScreen& f : run.presented) {
    if (trimmed(row(f.screen, 22)) == std::string(29, ' ') + " Choose an option:") {
      return &f;
    }
  }
  return nullptr;
}

TEST(ElementFilesScenario, StartUpWithoutHouseFileBeepsTwiceBeforeTheMenu) {
  const ProgramRun run = runWholeProgram({.keys = ""});
  const PresentedScreen* menu = firstMenu(run);
  ASSERT_NE(menu, nullptr);
  std::size_t beepsBefore = 0;
  for (std::size_t i = 0; i < menu->beeps; ++i) beepsBefore += run.beeps[i].frequencyHz == 800;
  EXPECT_EQ(beepsBefore, 2u);
  // Option 3 then starts a new run: the building is empty.
  const ProgramRun three = runWholeProgram({.keys = "3"});
  EXPECT_EQ(trimmed(row(three.presented.back().screen, 1)), " Enter title of this run.");
}

TEST(ElementFilesScenario, StartUpLoadsHouseFileAndOptionThreeOpensTheEditor) {
  const ProgramRun run = runWholeProgram({.files = {{"HOUSE.DAT", kHouse}}, .keys = "3"});
  EXPECT_EQ(run.plainBeeps(), 0u);
  EXPECT_EQ(trimmed(row(run.presented.back().screen, 1)),
            "At this point, 3 options are available :");
}

TEST(ElementFilesScenario, SavingTheLoadedBuildingWritesTheSameBytes) {
  const ProgramRun run =
      runWholeProgram({.files = {{"HOUSE.DAT", kHouse}}, .keys = "8COPY.DAT{Enter}"});
  ASSERT_EQ(run.files.count("COPY.DAT"), 1u);
  EXPECT_EQ(run.files.at("COPY.DAT"), kHouse);
  // Back at the main menu, with nothing else in the directory.
  EXPECT_EQ(run.files.size(), 3u);
  EXPECT_NE(firstMenu(run), nullptr);
}

TEST(ElementFilesScenario, OptionNineLoadsAFileAndOptionEightSavesItBack) {
  const ProgramRun run = runWholeProgram(
      {.files = {{"OTHER.DAT", kHouse}}, .keys = "9?{Enter}OTHER.DAT{Enter}8NEW.DAT{Enter}"});
  EXPECT_EQ(run.plainBeeps(), 2u);  // only the start-up load, which found no HOUSE.DAT
  ASSERT_EQ(run.files.count("NEW.DAT"), 1u);
  EXPECT_EQ(run.files.at("NEW.DAT"), kHouse);

  // The listing after "?", and the question asked again below it.
  const PresentedScreen* asked = presentedWith(run, 3, "File name which contains data ? ");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(trimmed(row(asked->screen, 1)), "File name which contains data ? ?");
  EXPECT_EQ(trimmed(row(asked->screen, 2)), "INITVAL .DFV OTHER   .DAT");
  EXPECT_EQ(row(asked->screen, 25).substr(49, 17), "Mode is FILE LOAD");
}

TEST(ElementFilesScenario, OptionNineWithAMissingFileKeepsTheBuilding) {
  const ProgramRun run = runWholeProgram(
      {.files = {{"HOUSE.DAT", kHouse}}, .keys = "9NOSUCH.DAT{Enter}8COPY.DAT{Enter}"});
  EXPECT_EQ(run.plainBeeps(), 2u);
  EXPECT_EQ(run.files.at("COPY.DAT"), kHouse);
}

TEST(ElementFilesScenario, AFailedSaveShowsTheErrorNumberAndKeepsTheOldFile) {
  MemoryFileSystem files;
  files.failEveryWrite(70);
  const ProgramRun run =
      runWholeProgram({.files = {{"HOUSE.DAT", kHouse}}, .keys = "8HOUSE.DAT{Enter}"}, files);
  EXPECT_EQ(run.files.at("HOUSE.DAT"), kHouse);
  EXPECT_EQ(run.files.size(), 2u);
  EXPECT_EQ(trimmed(row(run.presented.back().screen, 25)).substr(0, 64),
            " ***** Error number  70  detected. Press any key for Main Menu.");
}

}  // namespace
}  // namespace hestiva::testing
