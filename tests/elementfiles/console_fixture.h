#pragma once
// A console on the script host, run in a fresh temporary directory (the programs open their
// files by name in the current directory), with the helpers the element-file and setup tests
// share.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/basic_error.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "hosts/script/script_host.h"
#include "tests/support/temp_directory.h"

namespace hestiva::testing {

class ConsoleInTempDirectory : public ::testing::Test {
 protected:
  void TearDown() override { console::OutputFile::setWriteFault(nullptr); }

  // Types the text and Enter.
  void typeLine(const std::string& text) { host.addKeys(text + "{Enter}"); }
  // The 800 Hz beeps so far (the refusal chirp of a reply uses other tones).
  int beeps() const { return static_cast<int>(hosts::plainBeepCount(host.beeps())); }
  std::string readFile(const std::string& name) const {
    const auto files = dir.files();
    const auto it = files.find(name);
    return it == files.end() ? std::string("(no file)") : it->second;
  }
  // Runs the write with the disk filling (error 61) at each of the given writes: every attempt
  // must raise the error and leave the file `name`, the only one in the directory, holding `old`.
  // Then runs it once more without a fault and returns the number of writes it made.
  int writesWithDiskFullAt(std::initializer_list<int> failing, const std::string& name,
                           const std::string& old, const std::function<void()>& write) {
    for (const int at : failing) {
      SCOPED_TRACE(at);
      console::OutputFile::setWriteFault([at](int n) { return n == at ? 61 : 0; });
      try {
        write();
        ADD_FAILURE() << "the write did not fail";
      } catch (const console::BasicError& e) {
        EXPECT_EQ(e.number, 61);
      }
      EXPECT_EQ(readFile(name), old);
      EXPECT_EQ(fileNames(), std::vector<std::string>{name});
    }
    int writes = 0;
    console::OutputFile::setWriteFault([&writes](int n) {
      writes = n;
      return 0;
    });
    write();
    return writes;
  }
  std::vector<std::string> fileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : dir.files()) names.push_back(name);
    return names;
  }

  TempDirectory dir;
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
