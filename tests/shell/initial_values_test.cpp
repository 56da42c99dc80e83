#include "shell/initial_values.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "console/basic_error.h"
#include "console/text_file.h"
#include "shell/run_state.h"
#include "shell/shell.h"
#include "tests/support/error_of.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/table_cases.h"

namespace hestiva::shell {
namespace {

using console::Single;
using hestiva::testing::forEachCase;
using testing::defaultInitialValues;
using testing::initialValuesWith;

class InitialValuesTest : public ::testing::Test {
 protected:
  // Reads the file with these bytes into a freshly initialized run state.
  RunState read(const std::string& bytes) {
    files.put(kInitialValuesFile, bytes);
    RunState s;
    initializeRunState(s);
    readInitialValues(files, s);
    return s;
  }
  // The error number that reading the file (or its absence) raises, 0 for none.
  int readError() {
    RunState s;
    initializeRunState(s);
    return console::errorOf([&] { readInitialValues(files, s); });
  }
  testing::MemoryFileSystem files;
};

TEST_F(InitialValuesTest, FileWithEveryDefault) {
  const RunState s = read(defaultInitialValues());
  EXPECT_EQ(s.monochromeDisplay, 0);
  EXPECT_EQ(s.loadFactor[1], Single(2233));
  EXPECT_EQ(s.loadFactor[2], Single(1657));
  for (std::size_t m = 1; m <= 12; ++m) EXPECT_EQ(s.sunnyDays[m], Single(25)) << m;
  EXPECT_EQ(s.latitude, Single(39));
  EXPECT_EQ(s.longitude, Single(104.5f));
  const float gallons[] = {15, 25, 15, 15, 4, 2, 3};
  for (std::size_t i = 1; i <= 7; ++i) EXPECT_EQ(s.gallonsPerUse[i], Single(gallons[i - 1])) << i;
  EXPECT_EQ(s.inflationRate, Single(6));
  EXPECT_EQ(s.investmentYield, Single(9));
  EXPECT_EQ(s.fuelEscalation, Single(11));  // the built-in start-up value is 12
  EXPECT_EQ(s.heatingCost, Single(7.5f));
  EXPECT_EQ(s.coolingCost, Single(6));
}

TEST_F(InitialValuesTest, MonochromeRecordAndItsRounding) {
  EXPECT_EQ(read(defaultInitialValues(true)).monochromeDisplay, 1);
  // Record 1 is held in a 16-bit integer: the number read is rounded to the nearest.
  const std::map<std::string, int> cases = {{" .6", 1}, {" 1.5", 2}, {" .4", 0}, {"-2.5", -3}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(read(initialValuesWith({{1, text + "     'mode"}})).monochromeDisplay, expected)
        << text;
  }
}

TEST_F(InitialValuesTest, OtherSpacingAndValuesOfAHandEditedFile) {
  const RunState s = read(initialValuesWith({
      {2, "3000 'one space and no sign position"},
      {4, "    -5        'negative and read unchanged"},
      {5, " 0 'zero"},
      {16, "abc     'no number in the value field"},
      {18, " 1.5E1'exponent form"},
  }));
  EXPECT_EQ(s.loadFactor[1], Single(3000));
  EXPECT_EQ(s.loadFactor[2], Single(1657));
  EXPECT_EQ(s.sunnyDays[1], Single(-5));
  EXPECT_EQ(s.sunnyDays[2], Single(0));
  EXPECT_EQ(s.latitude, Single(0));  // a value field that holds no number reads 0
  EXPECT_EQ(s.gallonsPerUse[1], Single(15));
  EXPECT_EQ(s.coolingCost, Single(6));
}

TEST_F(InitialValuesTest, ADescriptionWithACommaEndsThereAndTheRestIsTheNextItems) {
  const RunState s = read(initialValuesWith({{2, " 3000          'HEATING, DEGREE-DAYS"}}));
  EXPECT_EQ(s.loadFactor[1], Single(3000));
  // " DEGREE-DAYS" is read as the number of record 3, which holds no number; the line end after
  // it ends that field, so record 3's text is the whole of line 3 and the records after it are
  // read from their own lines again.
  EXPECT_EQ(s.loadFactor[2], Single(0));
  EXPECT_EQ(s.sunnyDays[1], Single(25));
  EXPECT_EQ(s.latitude, Single(39));
  EXPECT_EQ(s.longitude, Single(104.5f));
  EXPECT_EQ(s.coolingCost, Single(6));

  // With two words after the comma the first is record 3's number and the second its text, so
  // record 4 reads line 3 and every later record the line above its own; line 29 is never read.
  const RunState t = read(initialValuesWith({{2, " 3000          'HEATING, DEGREE DAYS"}}));
  EXPECT_EQ(t.loadFactor[2], Single(0));
  EXPECT_EQ(t.sunnyDays[1], Single(1657));
  EXPECT_EQ(t.sunnyDays[2], Single(25));
  EXPECT_EQ(t.latitude, Single(25));
  EXPECT_EQ(t.longitude, Single(39));
  EXPECT_EQ(t.gallonsPerUse[1], Single(104.5f));
  EXPECT_EQ(t.coolingCost, Single(7.5f));
}

TEST_F(InitialValuesTest, LinesAfterRecord29AreNotRead) {
  std::vector<std::string> lines = testing::defaultInitialValueLines();
  lines.push_back("not a record, with \"quotes\" and commas,,,");
  lines.push_back("\x1A\x1A");
  const RunState s = read(testing::initialValuesFile(lines));
  EXPECT_EQ(s.coolingCost, Single(6));
}

TEST_F(InitialValuesTest, MissingShortOrEmptyFile) {
  EXPECT_EQ(readError(), 53);  // no file: "File not found"

  std::vector<std::string> lines = testing::defaultInitialValueLines();
  lines.pop_back();
  files.put(kInitialValuesFile, testing::initialValuesFile(lines));
  EXPECT_EQ(readError(), 62);  // 28 records: "Input past end"

  files.put(kInitialValuesFile, "");
  EXPECT_EQ(readError(), 62);
  files.put(kInitialValuesFile, "\x1A");
  EXPECT_EQ(readError(), 62);
}

TEST_F(InitialValuesTest, RecordWriterLaysOutValueZoneApostropheAndDescription) {
  struct Case {
    Single value;
    const char* description;
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {2233, "HEATING DEGREE-DAYS", " 2233              'HEATING DEGREE-DAYS\r\n"},
      {104.5f, "Longitude of your location", " 104.5             'Longitude of your location\r\n"},
      {0, "0=GRAPHICS or 1=MONOCHROME", " 0                 '0=GRAPHICS or 1=MONOCHROME\r\n"},
      {-5, "Jan. sunny days", "-5                 'Jan. sunny days\r\n"},
      // A value of 13 characters with its trailing space still ends the first zone with one
      // space; one of 14 takes the whole zone and the spaces run to the next one.
      {-1.23456e-12f, "long", "-1.23456E-12       'long\r\n"},
      {-1.234567e-12f, "longer", "-1.234567E-12                    'longer\r\n"},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return std::tuple(c.value, c.description); },
      [&](const Case& c) {
        {
          console::OutputFile file(files, "RECORD.TXT");
          writeInitialRecord(file, c.value, c.description);
          file.close();
        }
        EXPECT_EQ(files.files().at("RECORD.TXT"), std::string(c.expected) + '\x1A')
            << c.description;
      });
}

TEST_F(InitialValuesTest, WriterAndReaderAgreeOnTheDefaultFile) {
  const std::vector<std::pair<float, std::string>> records = {
      {0, "0=GRAPHICS or 1=MONOCHROME"},
      {2233, "HEATING DEGREE-DAYS"},
      {1657, "COOLING DEGREE-DAYS"},
      {25, "Jan. sunny days"},
      {25, "Feb. sunny days"},
      {25, "Mar. sunny days"},
      {25, "Apr. sunny days"},
      {25, "May  sunny days"},
      {25, "Jun. sunny days"},
      {25, "Jul. sunny days"},
      {25, "Aug. sunny days"},
      {25, "Sep. sunny days"},
      {25, "Oct. sunny days"},
      {25, "Nov. sunny days"},
      {25, "Dec. sunny days"},
      {39, "Latitude of your location"},
      {104.5f, "Longitude of your location"},
      {15, "Gal./bath or shower"},
      {25, "Gal./laundry(hot)"},
      {15, "Gal./laundry(warm)"},
      {15, "Gal./dishwasher"},
      {4, "Gal./washing dishes"},
      {2, "Gal./h & f washing"},
      {3, "Gal./food prep."},
      {6, "Annual inflation rate"},
      {9, "Average investment return"},
      {11, "Annual fuel escalation rate"},
      {7.5f, "Cost of heating"},
      {6, "Cost of cooling"},
  };
  {
    console::OutputFile file(files, kInitialValuesFile);
    for (const auto& [value, description] : records) writeInitialRecord(file, value, description);
    file.close();
  }
  EXPECT_EQ(files.files().at(kInitialValuesFile), defaultInitialValues());
}

}  // namespace
}  // namespace hestiva::shell
