// Text files: the exact bytes the item writer puts in a file, zones from the print position, the
// temporary file renamed into place, failures that keep the old file, and the field reader.
#include "console/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/basic_error.h"
#include "error_of.h"
#include "tests/support/temp_directory.h"

namespace hestiva::console {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    OutputFile::setWriteFault({});
    // A test may have made the directory read-only; the directory is removed after this.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  static std::string bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put(const std::string& name, const std::string& content) const { temp.write(name, content); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  }

  hestiva::testing::TempDirectory temp;
  const fs::path dir = temp.path();
};

TEST_F(TextFileTest, InitialValuesRecordsAsTheSetupProgramWritesThem) {
  OutputFile f(path("INITVAL.DFV"));
  f.writeNumber(2233);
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
  f.close();
  // A space, the digits, spaces to column 14, then five spaces and the apostrophe in column 20.
  EXPECT_EQ(bytes(path("INITVAL.DFV")),
            " 2233" + std::string(14, ' ') + "'HEATING DEGREE-DAYS\r\n" + " 104.5" +
                std::string(13, ' ') + "'Longitude of your location\r\n" + " 0" +
                std::string(17, ' ') + "'0=GRAPHICS or 1=MONOCHROME\r\n\x1a");
}

TEST_F(TextFileTest, ZonesCountFromThePrintPositionWithNoWidth) {
  OutputFile f(path("HOUSE.DAT"));
  f.writeText("INDEX RECORD,");
  for (const int v : {3, 0, 0, 12000, 1}) {
    f.nextZone();
    f.writeNumber(v);
  }
  f.nextZone();
  EXPECT_EQ(f.printPosition(), 84);
  f.writeNumber(1);
  f.newLine();
  EXPECT_EQ(f.printPosition(), 0);
  f.writeText("\"Basement floor\",");
  f.nextZone();
  f.writeNumber(0);
  f.nextZone();
  f.writeNumber(0);
  f.newLine();
  f.nextZone();  // at the start of a line a zone is 14 spaces
  f.writeText("z");
  f.nextZone();
  f.writeText(std::string(13, 'q'));
  f.nextZone();  // one position before a zone: one space
  f.close();
  const std::string text = bytes(path("HOUSE.DAT"));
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
  OutputFile f(path("t.txt"));
  f.writeText("ab");
  f.tabTo(6);
  f.writeText("c");
  f.tabTo(3);  // past it: a line end first
  f.writeText("d");
  f.writeTemplate("R=###.##", std::vector<Item>{Single(12.5f)}, true);
  f.writeNumber(-1.5f);
  f.close();
  EXPECT_EQ(bytes(path("t.txt")), "ab   c\r\n  dR= 12.50\r\n-1.5 \x1a");
}

TEST_F(TextFileTest, NothingIsInPlaceUntilCloseRenamesTheFinishedFile) {
  put("HOUSE.DAT", "old");
  {
    OutputFile f(path("HOUSE.DAT"));
    f.writeText("new");
    EXPECT_EQ(bytes(path("HOUSE.DAT")), "old");
    EXPECT_EQ(entries().size(), 2u) << "the temporary file stands beside the old one";
    f.close();
  }
  EXPECT_EQ(bytes(path("HOUSE.DAT")), "new\x1a");
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  struct stat st {};
  ASSERT_EQ(::stat(path("HOUSE.DAT").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "the finished file has the usual permissions";
}

TEST_F(TextFileTest, AFileNotClosedLeavesNothingBehind) {
  put("HOUSE.DAT", "old");
  {
    OutputFile f(path("HOUSE.DAT"));
    f.writeText("half");
  }
  EXPECT_EQ(bytes(path("HOUSE.DAT")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  { OutputFile g(path("NEW.DAT")); }
  EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
}

TEST_F(TextFileTest, AFailingWriteKeepsTheOldFile) {
  for (const int failing : {1, 2, 3}) {  // the third write is the byte 26 of close
    SCOPED_TRACE(failing);
    put("HOUSE.DAT", "old");
    OutputFile::setWriteFault([failing](int n) { return n == failing ? 61 : 0; });
    {
      OutputFile f(path("HOUSE.DAT"));
      EXPECT_EQ(errorOf([&] {
                  f.writeText("title");
                  f.newLine();
                  f.close();
                }),
                61);
    }
    EXPECT_EQ(bytes(path("HOUSE.DAT")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"HOUSE.DAT"});
  }
}

TEST_F(TextFileTest, OutputErrorNumbers) {
  EXPECT_EQ(errorOf([&] { OutputFile f(""); }), 64);
  EXPECT_EQ(errorOf([&] { OutputFile f(path("no/such/dir/x")); }), 64);
  EXPECT_EQ(errorOf([&] { OutputFile f(dir.string()); }), 64) << "a directory";
  EXPECT_EQ(errorOf([&] { OutputFile f(std::string(300, 'n')); }), 64);
}

TEST_F(TextFileTest, SystemErrorsMapToTheProgramsNumbers) {
  const std::vector<std::pair<int, int>> cases = {
      {EACCES, 70}, {EPERM, 70},  {EROFS, 70},  {ENOSPC, 61}, {EFBIG, 61},
      {EDQUOT, 61}, {EIO, 57},    {ENXIO, 71},  {ENODEV, 71}, {ENAMETOOLONG, 64},
      {ENOENT, 64}, {EISDIR, 64}, {EMFILE, 67}, {EBADMSG, 72}};
  for (const auto& [error, number] : cases) EXPECT_EQ(fileErrorNumber(error), number) << error;
}

TEST_F(TextFileTest, ReadOnlyFilesAndDirectoriesAreError70) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  put("LOCKED.DAT", "keep");
  fs::permissions(path("LOCKED.DAT"), fs::perms::owner_read);
  EXPECT_EQ(errorOf([&] { OutputFile f(path("LOCKED.DAT")); }), 70);
  EXPECT_EQ(bytes(path("LOCKED.DAT")), "keep");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(errorOf([&] { OutputFile f(path("NEW.DAT")); }), 70);
}

TEST_F(TextFileTest, ReadsTheFieldsThatTheWriterWrote) {
  {
    OutputFile f(path("HOUSE.DAT"));
    f.writeText("My house");
    f.newLine();
    f.writeText("DEGREE-DAYS,");
    f.nextZone();
    f.writeNumber(2233);
    f.nextZone();
    f.writeNumber(-1657.5f);
    f.newLine();
    f.writeText("\"North, wall\",");
    f.nextZone();
    f.writeNumber(320);
    f.newLine();
    f.newLine();  // an empty line reads as an empty text
    f.writeNumber(1.5e-7f);
    f.close();
  }
  InputFile in(path("HOUSE.DAT"));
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

TEST_F(TextFileTest, InitialValuesRecordsReadAsNumberThenText) {
  put("INITVAL.DFV", " 2233          'HEATING DEGREE-DAYS\r\n 104.5   'Longitude\r\n-3 x\r\n\x1a");
  InputFile in(path("INITVAL.DFV"));
  EXPECT_EQ(in.readNumber().value(), 2233.0f);
  EXPECT_EQ(in.readText(), "'HEATING DEGREE-DAYS");
  EXPECT_EQ(in.readNumber().value(), 104.5f);
  EXPECT_EQ(in.readText(), "'Longitude");
  EXPECT_EQ(in.readNumber().value(), -3.0f);
  EXPECT_EQ(in.readText(), "x");
  EXPECT_EQ(errorOf([&] { in.readNumber(); }), 62);
}

TEST_F(TextFileTest, FieldRules) {
  put("f", "  a b  ,\"q,\"  ,12 34,,\r\n\r\n  56\n7\rend");
  InputFile in(path("f"));
  EXPECT_EQ(in.readText(), "a b") << "trailing blanks removed";
  EXPECT_EQ(in.readText(), "q,");
  EXPECT_EQ(in.readNumber().value(), 12.0f) << "a number stops at a blank";
  EXPECT_EQ(in.readNumber().value(), 34.0f);
  EXPECT_EQ(in.readText(), "") << "between two commas";
  EXPECT_EQ(in.readNumber().value(), 56.0f) << "line ends before a number are skipped";
  EXPECT_EQ(in.readNumber().value(), 7.0f);
  EXPECT_EQ(in.readText(), "end");
  EXPECT_EQ(errorOf([&] { in.readText(); }), 62);
}

TEST_F(TextFileTest, InputErrorNumbers) {
  EXPECT_EQ(errorOf([&] { InputFile f(path("MISSING.DAT")); }), 53);
  EXPECT_EQ(errorOf([&] { InputFile f(""); }), 64);
  put("EMPTY", "");
  InputFile empty(path("EMPTY"));
  EXPECT_EQ(errorOf([&] { empty.readNumber(); }), 62);
  put("BIG", "1e39\r\n");
  InputFile big(path("BIG"));
  EXPECT_EQ(errorOf([&] { big.readNumber(); }), 6);
}

}  // namespace
}  // namespace hestiva::console
