#pragma once
// A console on the script host with files held in memory, and the helpers the element-file and
// setup tests share.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/basic_error.h"
#include "console/console.h"
#include "console/screen.h"
#include "hosts/script/script_host.h"
#include "tests/support/memory_file_system.h"

namespace hestiva::testing {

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
      try {
        write();
        ADD_FAILURE() << "the write did not fail";
      } catch (const console::BasicError& e) {
        EXPECT_EQ(e.number, 61);
      }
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
  hosts::ScriptHost host;
  console::Console console{host};
};

// Row r without its trailing blanks.
inline std::string rowTrimmed(const console::Screen& screen, int row) {
  std::string text = hosts::rowText(screen, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace hestiva::testing
