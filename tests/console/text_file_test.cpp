// Text files: the exact bytes the item writer puts in a file, zones from the print position, the
// file put in place only by close, failures that keep the old file, and the field reader.
#include "console/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/basic_error.h"
#include "tests/support/error_of.h"
#include "tests/support/memory_file_system.h"

namespace hestiva::console {
namespace {

// Each test gets a new, empty file system in memory, so tests cannot see each other's files. The
// writers and readers in a test hold on to it while they work.
class TextFileTest : public ::testing::Test {
 protected:
  // A file that does not exist reads as "(none)", which keeps it apart from an empty file.
  std::string bytes(const std::string& name) const { return files.file(name).value_or("(none)"); }
  void put(const std::string& name, const std::string& content) { files.put(name, content); }
  // Lists the names of all files, so a test can show that a failed or abandoned write left no
  // extra file behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& [name, content] : files.files()) names.push_back(name);
    return names;
  }

  hestiva::testing::MemoryFileSystem files;
};

TEST_F(TextFileTest, InitialValuesRecordsAsTheSetupProgramWritesThem) {
  OutputFile f(files, "INITVAL.DFV");
  f.writeNumber(2233);
  // The number takes 6 characters with its sign and trailing space, so the zone adds 8 blanks to
  // reach position 14. With the number's own space and the five in the text, that makes the 14
  // blanks expected below.
  f.nextZone();
  f.writeText("     'HEATING DEGREE-DAYS");
  f.newLine();
  f.writeNumber(104.5f);
  f.nextZone();
  f.writeText("     'Longitude of your location");
  f.newLine();
  f.writeNumber(0);
  f.nextZone();
  f.writeText("     '0=GRAPHICS or 1=MONOCHROME");
  f.newLine();
  // Closing appends the byte 26 that ends the expected contents.
  f.close();
  // A space, the digits, spaces to column 14, then five spaces and the apostrophe in column 20.
  EXPECT_EQ(bytes("INITVAL.DFV"), " 2233" + std::string(14, ' ') + "'HEATING DEGREE-DAYS\r\n" +
                                      " 104.5" + std::string(13, ' ') +
                                      "'Longitude of your location\r\n" + " 0" +
                                      std::string(17, ' ') + "'0=GRAPHICS or 1=MONOCHROME\r\n\x1a");
}

// The print position counts from 0 within the line and zones start at multiples of 14. Unlike on
// the screen, there is no width at which a zone ends the line, so a line can pass 80 columns.
TEST_F(TextFileTest, ZonesCountFromThePrintPositionWithNoWidth) {
  OutputFile f(files, "HOUSE.DAT");
  f.writeText("INDEX RECORD,");
  // The text takes 13 positions, so one blank leads to the first zone. The five numbers then start
  // at positions 14, 28, 42, 56 and 70.
  for (const int v : {3, 0, 0, 12000, 1}) {
    f.nextZone();
    f.writeNumber(v);
  }
  f.nextZone();
  // The fifth number ends at position 73 and the next multiple of 14 is 84.
  EXPECT_EQ(f.printPosition(), 84);
  f.writeNumber(1);
  f.newLine();
  EXPECT_EQ(f.printPosition(), 0);
  f.writeText("\"Basement floor\",");
  // The quoted text and its comma take 17 positions, so 11 blanks lead to position 28.
  f.nextZone();
  f.writeNumber(0);
  f.nextZone();
  f.writeNumber(0);
  f.newLine();
  f.nextZone();  // at the start of a line a zone is 14 spaces
  f.writeText("z");
  f.nextZone();
  // The 13 letters start at position 28 and end at 41, one short of the zone at 42.
  f.writeText(std::string(13, 'q'));
  f.nextZone();  // one position before a zone: one space
  f.close();
  const std::string text = bytes("HOUSE.DAT");
  const std::string line2 = text.substr(0, text.find("\r\n"));
  // The numbers start, with their blank sign, at columns 15, 29, 43, 57, 71 and 85.
  for (const std::size_t column : {15u, 29u, 43u, 57u, 71u, 85u}) {
    EXPECT_EQ(line2[column - 1], ' ') << column;
    EXPECT_NE(line2[column], ' ') << column;
  }
  EXPECT_EQ(line2, "INDEX RECORD,  3" + std::string(12, ' ') + " 0" + std::string(12, ' ') + " 0" +
                       std::string(12, ' ') + " 12000" + std::string(8, ' ') + " 1" +
                       std::string(12, ' ') + " 1 ");
  EXPECT_NE(text.find("\r\n\"Basement floor\"," + std::string(11, ' ') + " 0" +
                      std::string(12, ' ') + " 0 \r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n" + std::string(14, ' ') + "z" + std::string(13, ' ') +
                      std::string(13, 'q') + " \x1a"),
            std::string::npos);
}

TEST_F(TextFileTest, TabTemplateAndBytesOfEveryKind) {
  OutputFile f(files, "t.txt");
  f.writeText("ab");
  // Columns count from 1: "ab" leaves the position at column 3, so three blanks lead to column 6.
  f.tabTo(6);
  f.writeText("c");
  // The position is column 7 here. The target is behind it, so the writer ends the line and puts
  // two blanks on the new one.
  f.tabTo(3);  // past it: a line end first
  f.writeText("d");
  // The template is written directly after the "d" with no blank or zone between, and true as the
  // last argument ends the line.
  f.writeTemplate("R=###.##", std::vector<Item>{Single(12.5f)}, true);
  f.writeNumber(-1.5f);
  f.close();
  EXPECT_EQ(bytes("t.txt"), "ab   c\r\n  dR= 12.50\r\n-1.5 \x1a");
}

// Output goes to a separate writer and replaces the named file when that is closed. Until then a
// reader of the name still gets the old contents.
TEST_F(TextFileTest, NothingIsInPlaceUntilClose) {
  put("HOUSE.DAT", "old");
  {
    OutputFile f(files, "HOUSE.DAT");
    f.writeText("new");
    EXPECT_EQ(bytes("HOUSE.DAT"), "old");
    EXPECT_EQ(files.openWriters(), 1);
    f.close();
    EXPECT_EQ(files.openWriters(), 0);
  }
  EXPECT_EQ(bytes("HOUSE.DAT"), "new\x1a");
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
}

// Leaving the block destroys the writer without a close, which drops what was written instead of
// putting half a file in place. For a name that did not exist before, no file appears at all.
TEST_F(TextFileTest, AFileNotClosedLeavesNothingBehind) {
  put("HOUSE.DAT", "old");
  {
    OutputFile f(files, "HOUSE.DAT");
    f.writeText("half");
  }
  EXPECT_EQ(bytes("HOUSE.DAT"), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  { OutputFile g(files, "NEW.DAT"); }
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  EXPECT_EQ(files.openWriters(), 0);
}

// The three calls make three writes: the text, the line end and the byte 26. Each is made to fail
// in turn, and the error number set for the failure must come through unchanged.
TEST_F(TextFileTest, AFailingWriteKeepsTheOldFile) {
  for (const int failing : {1, 2, 3}) {  // the third write is the byte 26 of close
    SCOPED_TRACE(failing);
    // The old file is put back before each round, so the rounds do not depend on each other.
    put("HOUSE.DAT", "old");
    files.failWrite(failing, 61);
    {
      OutputFile f(files, "HOUSE.DAT");
      EXPECT_EQ(errorOf([&] {
                  f.writeText("title");
                  f.newLine();
                  f.close();
                }),
                61);
    }
    // The check comes after the block, when the failed writer has been destroyed too.
    EXPECT_EQ(bytes("HOUSE.DAT"), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  }
}

TEST_F(TextFileTest, OutputErrorNumbers) {
  files.addFolder("DATA");
  EXPECT_EQ(errorOf([&] { OutputFile f(files, ""); }), 64);
  // The length is given explicitly because a plain literal would stop at the zero byte and test
  // only the name "A".
  EXPECT_EQ(errorOf([&] { OutputFile f(files, std::string("A\0B", 3)); }), 64);
  EXPECT_EQ(errorOf([&] { OutputFile f(files, "DATA/"); }), 64) << "a folder's name";
  EXPECT_EQ(errorOf([&] { OutputFile f(files, "no/such/dir/x"); }), 64);
  EXPECT_EQ(errorOf([&] { OutputFile f(files, "DATA"); }), 64) << "a folder";
  EXPECT_EQ(errorOf([&] { OutputFile f(files, std::string(300, 'n')); }), 64);
  // None of the refused names may leave a file behind. The folder itself is not in this list.
  EXPECT_TRUE(entries().empty());
}

// Protection is found when the file is opened, before anything is written. A protected folder
// refuses a new file and also the replacement of one that is not itself marked read-only.
TEST_F(TextFileTest, ReadOnlyFilesAndDirectoriesAreError70) {
  put("LOCKED.DAT", "keep");
  files.setReadOnly("LOCKED.DAT");
  EXPECT_EQ(errorOf([&] { OutputFile f(files, "LOCKED.DAT"); }), 70);
  EXPECT_EQ(bytes("LOCKED.DAT"), "keep");
  // The file must be put in the folder before the folder is protected.
  put("DATA/OLD.DAT", "old");
  files.setReadOnly("DATA");
  EXPECT_EQ(errorOf([&] { OutputFile f(files, "DATA/NEW.DAT"); }), 70);
  EXPECT_EQ(errorOf([&] { OutputFile f(files, "DATA/OLD.DAT"); }), 70);
  EXPECT_EQ(bytes("DATA/OLD.DAT"), "old");
  EXPECT_EQ(entries(), (std::vector<std::string>{"DATA/OLD.DAT", "LOCKED.DAT"}));
  EXPECT_EQ(files.openWriters(), 0);
}

// The writer adds no separators between fields apart from blanks, so the commas in the texts are
// what lets the reader split the lines. The fields must be read in the order and with the types
// they were written.
TEST_F(TextFileTest, ReadsTheFieldsThatTheWriterWrote) {
  {
    OutputFile f(files, "HOUSE.DAT");
    f.writeText("My house");
    f.newLine();
    // The comma ends the field. Without it an unquoted text would run to the end of the line and
    // take the numbers with it.
    f.writeText("DEGREE-DAYS,");
    f.nextZone();
    f.writeNumber(2233);
    f.nextZone();
    f.writeNumber(-1657.5f);
    f.newLine();
    // The quotes keep the comma inside the name from ending the field, and they are not part of
    // the text that is read back.
    f.writeText("\"North, wall\",");
    f.nextZone();
    f.writeNumber(320);
    f.newLine();
    f.newLine();  // an empty line reads as an empty text
    f.writeNumber(1.5e-7f);
    f.close();
  }
  InputFile in(files, "HOUSE.DAT");
  EXPECT_EQ(in.readText(), "My house");
  EXPECT_EQ(in.readText(), "DEGREE-DAYS");
  EXPECT_EQ(in.readNumber().value(), 2233.0f);
  EXPECT_EQ(in.readNumber().value(), -1657.5f);
  EXPECT_EQ(in.readText(), "North, wall");
  EXPECT_EQ(in.readNumber().value(), 320.0f);
  EXPECT_EQ(in.readText(), "");
  EXPECT_EQ(in.readNumber().value(), 1.5e-7f);
  EXPECT_EQ(errorOf([&] { in.readNumber(); }), 62) << "the byte 26 ends the data";
  EXPECT_EQ(errorOf([&] { in.readText(); }), 62);
}

// After a number, the blanks before the text are skipped however many there are. The text then
// runs to the end of the line, so blanks inside it stay, and the apostrophe is an ordinary
// character.
TEST_F(TextFileTest, InitialValuesRecordsReadAsNumberThenText) {
  put("INITVAL.DFV", " 2233          'HEATING DEGREE-DAYS\r\n 104.5   'Longitude\r\n-3 x\r\n\x1a");
  InputFile in(files, "INITVAL.DFV");
  EXPECT_EQ(in.readNumber().value(), 2233.0f);
  EXPECT_EQ(in.readText(), "'HEATING DEGREE-DAYS");
  EXPECT_EQ(in.readNumber().value(), 104.5f);
  EXPECT_EQ(in.readText(), "'Longitude");
  EXPECT_EQ(in.readNumber().value(), -3.0f);
  EXPECT_EQ(in.readText(), "x");
  EXPECT_EQ(errorOf([&] { in.readNumber(); }), 62);
}

TEST_F(TextFileTest, FieldRules) {
  // One string holds the separators side by side: commas, blanks, and line ends written as both
  // bytes, as 10 alone and as 13 alone. The last field has neither a line end nor the byte 26
  // after it.
  put("f", "  a b  ,\"q,\"  ,12 34,,\r\n\r\n  56\n7\rend");
  InputFile in(files, "f");
  EXPECT_EQ(in.readText(), "a b") << "trailing blanks removed";
  // Quoted text keeps its comma, and the blanks between the closing quote and the next comma are
  // skipped.
  EXPECT_EQ(in.readText(), "q,");
  EXPECT_EQ(in.readNumber().value(), 12.0f) << "a number stops at a blank";
  EXPECT_EQ(in.readNumber().value(), 34.0f);
  // For a text an empty field is a valid value. A number read next passes over the empty lines
  // until it finds digits.
  EXPECT_EQ(in.readText(), "") << "between two commas";
  EXPECT_EQ(in.readNumber().value(), 56.0f) << "line ends before a number are skipped";
  EXPECT_EQ(in.readNumber().value(), 7.0f);
  EXPECT_EQ(in.readText(), "end");
  EXPECT_EQ(errorOf([&] { in.readText(); }), 62);
}

// A missing name or a folder gives 53 for input, where an output file with a folder's name gives
// 64. An empty name is 64 for both.
TEST_F(TextFileTest, InputErrorNumbers) {
  files.addFolder("DATA");
  EXPECT_EQ(errorOf([&] { InputFile f(files, "MISSING.DAT"); }), 53);
  EXPECT_EQ(errorOf([&] { InputFile f(files, "DATA"); }), 53) << "a folder";
  EXPECT_EQ(errorOf([&] { InputFile f(files, ""); }), 64);
  put("EMPTY", "");
  // Opening an empty file succeeds, and only the first read reports that the data has ended.
  InputFile empty(files, "EMPTY");
  EXPECT_EQ(errorOf([&] { empty.readNumber(); }), 62);
  // The digits are well formed, but 1e39 is above the limit of 2^127 for a single, so reading
  // reports an overflow.
  put("BIG", "1e39\r\n");
  InputFile big(files, "BIG");
  EXPECT_EQ(errorOf([&] { big.readNumber(); }), 6);
}

}  // namespace
}  // namespace hestiva::console
