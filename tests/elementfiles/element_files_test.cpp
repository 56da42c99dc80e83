/*
 * Checks the bytes a saved building gives, the state a load makes of them, and that a failed save
 * or load leaves the old data as it was. Tests queue typed answers on a scripted host, run the
 * save or load on a session over a console, a run state and files in memory, then examine bytes,
 * screen rows, beeps and state. States are compared as text through building(), and
 * otherBuilding() fills the state beforehand so that a field wrongly kept or replaced shows. The
 * last tests cover the directory listing that a question mark brings up.
 */
#include "elementfiles/element_files.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "console/basic_error.h"
#include "console/console.h"
#include "elementfiles/directory_listing.h"
#include "hosts/script/script_host.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "tests/elementfiles/example_house.h"
#include "tests/support/console_fixture.h"
#include "tests/support/error_of.h"

namespace hestiva::elementfiles {
namespace {

using console::Single;
using shell::RunState;
using testing::placed;
using testing::trimmedRow;

// One user surface "North wall" of 320 ft^2 and R-value 11, and the two basement entries with
// area 0 and R-value 0.
void exampleBuilding(RunState& s) {
  s.runTitle = "Example house";
  s.surfaceCount = 3;
  s.basementSlot = 1;
  s.fanCapacity() = 0;
  s.fanMinutesPerDay() = 0;
  s.buildingVolume() = 12000;
  s.airChangesPerHour() = 1;
  s.heatingDegreeDays() = 2233;
  s.coolingDegreeDays() = 1657;
  s.surfaceName[1] = "North wall";
  s.surfaceArea[1] = 320;
  s.surfaceRValue[1] = 11;
  s.surfaceName[2] = "Basement floor";
  s.surfaceArea[2] = 0;
  s.surfaceRValue[2] = 0;
  s.surfaceName[3] = "Below-grade walls";
  s.surfaceArea[3] = 0;
  s.surfaceRValue[3] = 0;
  s.latitude = 39;
  s.tilt = 30;
  s.azimuth = 10;
  // The table counts from 0 and weeklyUses is used from 1, so uses[0] = 21 goes to weeklyUses[1].
  // The eighth entry is left alone because the file holds only seven uses.
  const int uses[] = {21, 3, 7, 9, 2, 14, 2};
  for (std::size_t k = 1; k <= 7; ++k) s.weeklyUses[k] = uses[k - 1];
}

// Lacks the end-of-file byte, so that a test can cut or alter the text first and add byte 26
// itself.
const std::string kExampleFile = testing::exampleHouseFile();

// Everything a load may change, as text, so that a difference shows which field it is.
std::string building(const RunState& s) {
  std::ostringstream out;
  // The answer is included because a load leaves the label DEGREE-DAYS in it. The mode title and
  // the data file name are not in this text, so a test has to check them apart.
  out << "title [" << s.runTitle << "] answer [" << s.answer << "]\n";
  out << "factors";
  for (std::size_t k = 1; k <= 6; ++k) out << ' ' << s.loadFactor[k].value();
  out << "\ncount " << s.surfaceCount.value() << " slot " << s.basementSlot.value() << '\n';
  // Runs over all the slots, not just up to surfaceCount, so that a load that touches an entry
  // beyond its own count shows up.
  for (std::size_t k = 1; k <= shell::kSurfaceSlots; ++k) {
    out << k << " [" << s.surfaceName[k] << "] " << s.surfaceArea[k].value() << ' '
        << s.surfaceRValue[k].value() << '\n';
  }
  out << "site " << s.latitude.value() << ' ' << s.tilt.value() << ' ' << s.azimuth.value()
      << "\nuses";
  for (std::size_t k = 1; k <= 8; ++k) out << ' ' << s.weeklyUses[k].value();
  return out.str();
}

class ElementFilesTest : public testing::ConsoleWithFiles {
 protected:
  void SetUp() override {
    shell::initializeRunState(state);
    state.unitSystem = 1;
    // loadElementFile takes its name from here and asks nothing, while saveElementFile and
    // loadElementData ask for one.
    state.dataFileName = kDefaultElementFile;
  }

  // A building unlike the example, to see what a load replaces and what it leaves.
  void otherBuilding() {
    state.runTitle = "Old building";
    state.answer = "old answer";
    for (std::size_t k = 1; k <= 6; ++k) state.loadFactor[k] = static_cast<int>(100 + k);
    state.surfaceCount = 5;
    state.basementSlot = 3;
    for (std::size_t k = 1; k <= 5; ++k) {
      state.surfaceName[k] = "Old " + std::to_string(k);
      state.surfaceArea[k] = static_cast<int>(10 * k);
      state.surfaceRValue[k] = static_cast<int>(k);
    }
    state.latitude = 45;
    state.tilt = 40;
    state.azimuth = -5;
    for (std::size_t k = 1; k <= 8; ++k) state.weeklyUses[k] = static_cast<int>(k);
  }

  std::string screenRow(int row) const { return trimmedRow(console.screen(), row); }

  // Declared before the session because members are built in this order and the session is built
  // from it. Tests change state directly and the session's calls see the change.
  RunState state;
  shell::Session session{console, state, files};
};

TEST_F(ElementFilesTest, SaveWritesTheExampleFileByteForByte) {
  exampleBuilding(state);
  typeLine("HOUSE.DAT");
  saveElementFile(session);

  EXPECT_EQ(readFile("HOUSE.DAT"), kExampleFile + "\x1a");
  EXPECT_EQ(state.modeTitle, "FILE SAVE");
  EXPECT_EQ(state.dataFileName, "HOUSE.DAT");
  EXPECT_EQ(screenRow(1), "File name to write data to ? HOUSE.DAT");
  EXPECT_EQ(trimmedRow(console.screen(), 25).substr(49), "Mode is FILE SAVE");
}

TEST_F(ElementFilesTest, SaveWithoutSurfacesWritesNoSurfaceLine) {
  // An empty title still takes a line, so the file starts with a bare line end. The 12000, 1, 2233
  // and 1657 expected below are not set here but come from initializeRunState.
  state.runTitle = "";
  state.surfaceCount = 0;
  typeLine("EMPTY.DAT");
  saveElementFile(session);

  const std::string bytes = readFile("EMPTY.DAT");
  // clang-format off
  const std::string expected =
      "\r\n" +
      placed({{1, "INDEX RECORD,"}, {15, " 0 "}, {29, " 0 "}, {43, " 0 "}, {57, " 12000 "}, {71, " 1 "}, {85, " 0 "}}) +
      placed({{1, "DEGREE-DAYS,"}, {15, " 2233 "}, {29, " 1657 "}}) +
      placed({{1, " 39 "}, {15, " 30 "}, {29, " 10 "}}) +
      " 21 \r\n 3 \r\n 7 \r\n 9 \r\n 2 \r\n 14 \r\n 2 \r\n\x1a";
  // clang-format on
  EXPECT_EQ(bytes, expected);
}

TEST_F(ElementFilesTest, TitleWithACommaIsWrittenWithinQuotes) {
  exampleBuilding(state);
  // A comma separates fields in this file, as after INDEX RECORD, so a title holding one needs
  // quotes to stay a single field.
  state.runTitle = "Smith, John";
  typeLine("T.DAT");
  saveElementFile(session);
  const std::string bytes = readFile("T.DAT");
  EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), "\"Smith, John\"\r\n");
}

TEST_F(ElementFilesTest, EmptyFileNameIgnoresTheCommand) {
  exampleBuilding(state);
  typeLine("");
  saveElementFile(session);
  EXPECT_EQ(screenRow(2), "No file specified, command ignored.");
  EXPECT_TRUE(fileNames().empty());

  const std::string before = building(state);
  // Three blanks count as no name, just like the bare Enter above. The save's question and message
  // took rows 1 and 2, so the load's stand in rows 3 and 4.
  typeLine("   ");
  loadElementData(session);
  EXPECT_EQ(state.modeTitle, "FILE LOAD");
  EXPECT_EQ(screenRow(4), "No file specified, command ignored.");
  EXPECT_EQ(building(state), before);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(ElementFilesTest, QuestionMarkListsTheDirectoryAndAsksAgain) {
  files.put("HOUSE.DAT", kExampleFile);
  files.put("INITVAL.DFV", "x");
  // Three answers for one save: the first two each bring up the listing and the question again,
  // and the empty one ends the asking. Each listing takes one row here, so the questions stand in
  // rows 1, 3 and 5.
  typeLine("?");
  typeLine("-1");
  typeLine("");
  saveElementFile(session);
  EXPECT_EQ(screenRow(1), "File name to write data to ? ?");
  EXPECT_EQ(screenRow(2), "HOUSE   .DAT INITVAL .DFV");
  EXPECT_EQ(screenRow(3), "File name to write data to ? -1");
  EXPECT_EQ(screenRow(4), "HOUSE   .DAT INITVAL .DFV");
  EXPECT_EQ(screenRow(5), "File name to write data to ?");
  EXPECT_EQ(screenRow(6), "No file specified, command ignored.");
}

TEST_F(ElementFilesTest, LoadReadsTheExampleFileAndLeavesLaterEntries) {
  otherBuilding();
  files.put("HOUSE.DAT", kExampleFile + "\x1a");
  loadElementFile(session);

  // Copied after the load and then overwritten with the example, so fields the file does not hold
  // are compared with themselves. That is why the old name in entry 4 and the eighth use are
  // checked by value below.
  RunState expected = state;
  exampleBuilding(expected);
  expected.answer = "DEGREE-DAYS";
  // Entries 4 and 5 lie beyond the file's surface count: they keep what they held.
  EXPECT_EQ(building(state), building(expected));
  EXPECT_EQ(state.surfaceName[4], "Old 4");
  EXPECT_EQ(state.weeklyUses[8], Single(8));
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(screenRow(1), "");
}

TEST_F(ElementFilesTest, AnEmptyLineWhereANumberStandsReadsAsZero) {
  // Only blanks are skipped before a field of this file: a number field on an empty line is
  // empty, reads as 0, and its line end is taken with it.
  std::string file = kExampleFile;
  // The five characters run from the blank before the 9 to the line end, so replacing them leaves
  // the fourth use as an empty line. If a reader skipped that line, the fourth use would become 2,
  // the fifth 14, and nothing would be left for the seventh.
  const std::size_t at = file.rfind(" 9 \r\n");
  ASSERT_NE(at, std::string::npos);
  file.replace(at, 5, "\r\n");
  files.put("HOUSE.DAT", file + "\x1a");
  loadElementFile(session);
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(state.weeklyUses[3], Single(7));
  EXPECT_EQ(state.weeklyUses[4], Single(0));
  EXPECT_EQ(state.weeklyUses[5], Single(2));
  EXPECT_EQ(state.weeklyUses[7], Single(2));
}

TEST_F(ElementFilesTest, SaveAndLoadRoundTripWithCommasInNameAndTitle) {
  state.runTitle = "Hall, east wing";
  state.surfaceCount = 4;
  state.basementSlot = 2;
  const std::pair<std::string, std::pair<float, float>> surfaces[] = {
      {"Wall, north side", {123.4567f, 11.5f}},
      {"Glass (double)", {0.001f, 1.67f}},
      {"Basement floor", {1234567.f, 0.9099999f}},
      {"Below-grade walls", {-2.5f, 1e-08f}},
  };
  for (std::size_t k = 1; k <= 4; ++k) {
    state.surfaceName[k] = surfaces[k - 1].first;
    state.surfaceArea[k] = surfaces[k - 1].second.first;
    state.surfaceRValue[k] = surfaces[k - 1].second.second;
  }
  state.fanCapacity() = 150;
  state.fanMinutesPerDay() = 37.5f;
  state.buildingVolume() = 2.5e7f;
  state.airChangesPerHour() = 0.75f;
  state.heatingDegreeDays() = 6000;
  state.coolingDegreeDays() = -3;
  state.latitude = 52.25f;
  state.tilt = 0;
  state.azimuth = -12;
  for (std::size_t k = 1; k <= 7; ++k) state.weeklyUses[k] = static_cast<int>(k * 3);
  // A load leaves this label in answer, so it is set before the copy is taken and the two states
  // can match.
  state.answer = "DEGREE-DAYS";
  RunState expected = state;

  typeLine("\"ROUND, TRIP.DAT\"");
  saveElementFile(session);
  ASSERT_EQ(fileNames(), std::vector<std::string>{"ROUND, TRIP.DAT"});

  // Overwrites what was just saved, so the comparison passes only if the values come back from the
  // file.
  otherBuilding();
  typeLine("\"ROUND, TRIP.DAT\"");
  loadElementData(session);
  EXPECT_EQ(beeps(), 0) << screenRow(3);
  // Entry 5 lies beyond the saved count and keeps the other building's values.
  expected.surfaceName[5] = "Old 5";
  expected.surfaceArea[5] = 50;
  expected.surfaceRValue[5] = 5;
  expected.weeklyUses[8] = 8;
  EXPECT_EQ(building(state), building(expected));
}

TEST_F(ElementFilesTest, ANameHoldingADoubleQuoteIsWrittenBareAndReadsBack) {
  otherBuilding();
  exampleBuilding(state);
  state.surfaceName[1] = "2\" foam \"A\"";
  typeLine("Q.DAT");
  saveElementFile(session);
  const std::string bytes = readFile("Q.DAT");
  // The leading line end ties the match to the start of a line, which shows that no quote was put
  // in front. The bare name with its comma is 12 characters, so the area still fits the zone at
  // column 15.
  EXPECT_NE(bytes.find("\r\n" + placed({{1, "2\" foam \"A\","}, {15, " 320 "}, {29, " 11 "}})),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("\r\n\"Basement floor\",  "), std::string::npos) << bytes;

  RunState expected = state;
  expected.answer = "DEGREE-DAYS";
  otherBuilding();
  state.dataFileName = "Q.DAT";
  loadElementFile(session);
  EXPECT_EQ(building(state), building(expected));
}

class LoadFailureTest : public ElementFilesTest {
 protected:
  // Loads the bytes as HOUSE.DAT and checks that the failure leaves the building as it was.
  void expectFailure(const std::string& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    otherBuilding();
    const std::string before = building(state);
    // Beeps add up over the whole test, and one test calls this many times, so only the difference
    // counts. Clearing the screen likewise brings the message back to row 1 each time.
    const int beepsBefore = beeps();
    console.clearScreen();
    files.put("HOUSE.DAT", bytes);
    loadElementFile(session);
    EXPECT_EQ(building(state), before);
    EXPECT_EQ(beeps() - beepsBefore, 2);
    EXPECT_EQ(screenRow(1), "File error, data not loaded.");
    EXPECT_EQ(console.screen().cursorRow, 2);
    EXPECT_EQ(console.screen().cursorColumn, 1);
  }
};

TEST_F(LoadFailureTest, MissingFile) {
  otherBuilding();
  const std::string before = building(state);
  state.dataFileName = "NOSUCH.DAT";
  loadElementFile(session);
  EXPECT_EQ(building(state), before);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(screenRow(1), "File error, data not loaded.");
}

TEST_F(LoadFailureTest, FileCutShortAtAnyLine) {
  // Every file that stops before the last weekly use, with or without the end-of-file byte.
  for (std::size_t end = kExampleFile.find('\n');
       end != std::string::npos && end + 1 < kExampleFile.size();
       end = kExampleFile.find('\n', end + 1)) {
    // Keeps the line end found, so the first cut is the 15 bytes of the title line. The loop stops
    // before the last line end, which would give the whole file: 13 of the 14 lines end a cut.
    const std::string cut = kExampleFile.substr(0, end + 1);
    expectFailure(cut, "cut after byte " + std::to_string(end + 1));
    expectFailure(cut + "\x1a", "cut after byte " + std::to_string(end + 1) + " with byte 26");
  }
  expectFailure("", "empty file");
  // A number beyond the single range is an overflow, a failure like the others.
  std::string overflow = kExampleFile;
  // The latitude comes after the title, the index record and the surfaces, so this also shows that
  // a failure late in the file leaves none of the earlier values in the building.
  overflow.replace(overflow.find(" 39 "), 4, " 1E+39 ");
  expectFailure(overflow, "latitude 1E+39");
}

TEST_F(LoadFailureTest, SurfaceCountOutsideTheList) {
  const std::string tail = placed({{1, " 39 "}, {15, " 30 "}, {29, " 10 "}}) +
                           " 21 \r\n 3 \r\n 7 \r\n 9 \r\n 2 \r\n 14 \r\n 2 \r\n\x1a";
  auto file = [&tail](const std::string& count, int surfaceLines) {
    std::string bytes = "Too many\r\nINDEX RECORD, " + count + " 0 0 12000 1 1 \r\n" +
                        "DEGREE-DAYS, 2233 1657 \r\n";
    for (int i = 1; i <= surfaceLines; ++i) bytes += "\"S" + std::to_string(i) + "\", 10 2 \r\n";
    return bytes + tail;
  };
  // The same layout with 25 surfaces is read.
  otherBuilding();
  files.put("HOUSE.DAT", file("25", 25));
  loadElementFile(session);
  ASSERT_EQ(beeps(), 0);
  EXPECT_EQ(state.surfaceCount, Single(25));
  EXPECT_EQ(state.surfaceName[25], "S25");

  // Twenty-six complete surface lines follow, so the count is the only thing wrong with the file.
  expectFailure(file("26", 26), "26 surfaces");
  expectFailure(file("-1", 0), "a count of -1");
  expectFailure(file("2.5", 2), "a count of 2.5");
  expectFailure(file("1E+07", 0), "a count of 1E+07");
}

TEST_F(ElementFilesTest, FailedSaveKeepsTheOldFile) {
  const std::string old = kExampleFile + "\x1a";
  files.put("HOUSE.DAT", old);
  state.runTitle = "New building";
  state.surfaceCount = 0;
  // The disk fills at the first write, in the middle of the file, or at the very last byte;
  // without the fault the same save goes through, in 43 writes.
  const int writes = writesWithDiskFullAt({1, 10, 43}, "HOUSE.DAT", old, [this] {
    // Typed inside the function because each attempt uses up one queued answer, and the helper
    // calls it four times: once per fault and once without.
    typeLine("HOUSE.DAT");
    saveElementFile(session);
  });
  // Ties the list above to the save: if the number of writes changes, 43 is no longer the last one
  // and must be changed with it.
  EXPECT_EQ(writes, 43);
  EXPECT_EQ(readFile("HOUSE.DAT").substr(0, 14), "New building\r\n");
}

// --- the directory listing ---

TEST(ListingEntryTest, NamesAsShown) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"HOUSE.DAT",         "HOUSE   .DAT"},
      {"INITVAL.DFV",       "INITVAL .DFV"},
      {"README",            "README      "},
      {"A.B",               "A       .B  "},
      {"ABCDEFGH.IJK",      "ABCDEFGH.IJK"},
      {"abc.",              "abc.        "},
      {"a.b.c",             "a.b.c       "},
      {"ABCDEFGHI",         "ABCDEFGHI   "},
      {"ABCDEFGH.IJKL",     "ABCDEFGH.IJKL            "},
      {"verylongname.text", "verylongname.text        "},
      {std::string(25, 'x'), std::string(25, 'x')},
      {std::string(26, 'x'), std::string(26, 'x') + std::string(12, ' ')},
  };
  // clang-format on
  for (const auto& [name, shown] : cases) EXPECT_EQ(listingEntry(name), shown) << name;
}

TEST_F(ElementFilesTest, ListingShowsSixNamesToALineAndOnlyOrdinaryFiles) {
  for (int i = 1; i <= 7; ++i) files.put("F" + std::to_string(i) + ".DAT", "x");
  files.put(".hidden", "x");
  files.addFolder("SUBDIR");
  files.put("verylongname.text", "x");

  EXPECT_EQ(listedFileNames(files),
            (std::vector<std::string>{"F1.DAT", "F2.DAT", "F3.DAT", "F4.DAT", "F5.DAT", "F6.DAT",
                                      "F7.DAT", "verylongname.text"}));
  console.clearScreen();
  listDirectory(console, files);
  // Six entries of 12 characters with a blank between them take 77 columns; a seventh would reach
  // column 90.
  EXPECT_EQ(screenRow(1),
            "F1      .DAT F2      .DAT F3      .DAT F4      .DAT F5      .DAT F6      .DAT");
  // The 17-character name is padded to 25, the width of two entries and the blank between them, so
  // that a name after it would line up again.
  EXPECT_EQ(screenRow(2), "F7      .DAT verylongname.text");
  EXPECT_EQ(console.screen().cursorRow, 3);
  EXPECT_EQ(console.screen().cursorColumn, 1);
}

TEST_F(ElementFilesTest, ListingOfADirectoryWithoutFilesIsError53) {
  files.addFolder("SUBDIR");
  // Neither a folder nor a name starting with a dot is listed, so the listing finds nothing and
  // raises the error instead of printing an empty list.
  files.put(".hidden", "x");
  EXPECT_EQ(console::errorOf([&] { listDirectory(console, files); }), 53);
}

}  // namespace
}  // namespace hestiva::elementfiles
