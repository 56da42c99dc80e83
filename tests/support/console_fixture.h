#pragma once
// Test fixtures over a console alone, for the tests of what lies below a session: the console's
// own operations, and the element-file and setup routines that take a console and the files.
//
//   ConsoleTest        a console on the recording script host; rows of the page being written
//   ConsoleWithFiles   a console and files held in memory, with a disk that fills to order
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "console/console.h"
#include "console/screen.h"
#include "hosts/script/script_host.h"
#include "tests/support/error_of.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {

class ConsoleTest : public ::testing::Test {
 protected:
  RecordingHost host;
  console::Console con{host};

  // Row r of the page being written, as code-page-437 bytes.
  std::string row(int r) const { return pageRow(con.screen(), con.screen().activePage, r); }
  // Row r of the page being written without its trailing blanks.
  std::string trimmed(int r) const { return testing::trimmed(row(r)); }
  std::pair<int, int> cursor() const { return {con.screen().cursorRow, con.screen().cursorColumn}; }
  void keys(std::string_view script) { host.addKeys(script); }
};

class ConsoleWithFiles : public ::testing::Test {
 protected:
  // Types the text and Enter.
  void typeLine(const std::string& text) { host.addKeys(text + "{Enter}"); }
  // The 800 Hz beeps so far (the refusal chirp of a reply uses other tones).
  int beeps() const { return static_cast<int>(hosts::plainBeepCount(host.beeps())); }
  std::string readFile(const std::string& name) const {
    return files.file(name).value_or("(no file)");
  }
  // Runs the write with the disk filling (error 61) at each of the given writes: every attempt
  // must raise the error and leave the file `name`, the only one there, holding `old`. Then runs
  // it once more without a fault and returns the number of writes it made.
  int writesWithDiskFullAt(std::initializer_list<int> failing, const std::string& name,
                           const std::string& old, const std::function<void()>& write) {
    for (const int at : failing) {
      SCOPED_TRACE(at);
      files.failWrite(at, 61);
      EXPECT_EQ(console::errorOf(write), 61);
      EXPECT_EQ(readFile(name), old);
      EXPECT_EQ(fileNames(), std::vector<std::string>{name});
      EXPECT_EQ(files.openWriters(), 0) << "the temporary file is gone";
    }
    files.clearFaults();
    const int before = files.writesMade();
    write();
    return files.writesMade() - before;
  }
  std::vector<std::string> fileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files.files()) names.push_back(name);
    return names;
  }

  MemoryFileSystem files;
  RecordingHost host;
  console::Console console{host};
};

}  // namespace hestiva::testing
