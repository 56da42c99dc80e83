// Replays every case of tests/golden/<case>/ and compares what the program showed and wrote with
// the case's expected files; with HESTIVA_UPDATE_GOLDEN=1 in the environment it writes them
// instead, for review. The format and the rule of which screens are kept: README.md here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "hosts/script/script_host.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = HESTIVA_GOLDEN_DIR;

bool updating() {
  // getenv gives null for an unset variable, and a string must not be built from null, so that is
  // tested first. Only the exact value 1 turns rewriting on.
  const char* value = std::getenv("HESTIVA_UPDATE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

// A file that cannot be opened reads as empty text; no error is raised.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  // Needed because Replay has just removed the expected folder, and because names such as
  // files/COPY.DAT lie one folder deeper.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The files under a folder, by their path relative to it.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // A case may lack the input folder and then brings no files of its own. An absent expected
  // folder makes each produced file count as missing.
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).generic_string()] = readBytes(entry.path());
  }
  return files;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
    if (entry.is_directory() && fs::exists(entry.path() / "keys"))
      names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The steps of a keys file: one a line, comment lines (starting with #) left out.
std::vector<std::string> stepsOf(const std::string& keysFile) {
  std::vector<std::string> steps;
  std::istringstream in(keysFile);
  std::string line;
  while (std::getline(in, line)) {
    // Files are read as bytes, so a line ended by CR LF still carries its CR here. Empty lines
    // stay as empty steps: a comment line, a line with 3 and an empty line give two steps, so a
    // stray blank line shifts the screen numbers.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("#")) continue;
    steps.push_back(line);
  }
  return steps;
}

std::string endText(const ProgramRun& run) {
  // These texts go into run.txt, so a change of wording makes the expected files of the cases
  // ending that way differ.
  switch (run.end) {
    case ProgramRun::End::Normal:
      return "ended by itself, status " + std::to_string(run.status);
    case ProgramRun::End::Stopped:
      return "stopped, status " + std::to_string(run.status) + ": " + run.stopMessage;
    case ProgramRun::End::KeysRanOut:
      return "waiting for a key after the last one";
    case ProgramRun::End::HostStop:
      return "stopped at the host, status " + std::to_string(run.status);
  }
  return "?";
}

std::string numbered(std::size_t n) {
  std::string text = std::to_string(n);
  // Pads to two digits: 7 gives 07, 12 stays 12 and 100 stays 100. The size is tested first
  // because 2 - 3 in an unsigned type would wrap to a huge count.
  return std::string(text.size() < 2 ? 2 - text.size() : 0, '0') + text;
}

// What the case produced, by file name under expected/.
std::map<std::string, std::string> produce(const fs::path& caseDir) {
  const std::vector<std::string> steps = stepsOf(readBytes(caseDir / "keys"));
  const std::map<std::string, std::string> inputs = filesUnder(caseDir / "input");
  // Without a program file the case runs Hestiva. A program file with nothing but comment lines
  // makes at(0) throw, and any name other than setup also runs Hestiva, though run.txt shows the
  // name as written.
  const std::string program =
      fs::exists(caseDir / "program") ? stepsOf(readBytes(caseDir / "program")).at(0) : "Hestiva";

  const ProgramRun run =
      runWholeProgram({.program = program == "setup" ? Program::Setup : Program::Hestiva,
                       .initialValues = std::nullopt,
                       .files = inputs,
                       .welcomeKey = "",
                       .steps = steps});

  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const console::Screen& screen = run.stepScreens[i];
    const std::string name = "screen-" + numbered(i + 1);
    out[name + ".txt"] = screenText(screen);
    if (screen.mode != console::ScreenMode::Text) out[name + ".pbm"] = plainPbm(screen);
  }

  std::string summary = "program " + program + "\nend " + endText(run) + "\n";
  for (const hosts::Beep& beep : run.beeps)
    summary += "beep " + std::to_string(beep.frequencyHz) + " Hz " +
               std::to_string(beep.milliseconds) + " ms\n";
  for (const auto& [name, bytes] : inputs)
    if (!run.files.contains(name)) summary += "removed " + name + "\n";
  out["run.txt"] = summary;
  // Only files that are new or whose bytes changed are kept, so an input the program left alone
  // needs no copy under expected.
  for (const auto& [name, bytes] : run.files) {
    const auto input = inputs.find(name);
    if (input == inputs.end() || input->second != bytes) out["files/" + name] = bytes;
  }
  return out;
}

// Where two texts first differ, line by line.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected), a(actual);
  std::string el, al;
  for (int line = 1;; ++line) {
    const bool moreE = static_cast<bool>(std::getline(e, el));
    const bool moreA = static_cast<bool>(std::getline(a, al));
    // Reached when one text just lacks the last newline, since getline drops it.
    if (!moreE && !moreA) return "they differ in their line ends";
    if (!moreE || !moreA || el != al) {
      return "first difference at line " + std::to_string(line) +
             "\n  expected: " + (moreE ? el : "(end)") + "\n  actual:   " + (moreA ? al : "(end)");
    }
  }
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, Replay) {
  const fs::path caseDir = kGoldenDir / GetParam();
  const fs::path expectedDir = caseDir / "expected";
  const std::map<std::string, std::string> actual = produce(caseDir);

  if (updating()) {
    // Clears out expected files the run no longer produces; writing over the folder would leave
    // them.
    fs::remove_all(expectedDir);
    for (const auto& [name, bytes] : actual) writeBytes(expectedDir / name, bytes);
    std::cout << "rewrote " << expectedDir.string() << " (" << actual.size()
              << " files): review the change before committing it\n";
    return;
  }

  const std::map<std::string, std::string> expected = filesUnder(expectedDir);
  // ADD_FAILURE does not stop the test, so one run reports each file that is missing or differs,
  // and the second loop adds those expected but not produced.
  for (const auto& [name, bytes] : actual) {
    const auto it = expected.find(name);
    if (it == expected.end()) {
      ADD_FAILURE() << GetParam() << ": no expected/" << name
                    << " (run with HESTIVA_UPDATE_GOLDEN=1 to write it, then review it)";
    } else if (it->second != bytes) {
      ADD_FAILURE() << GetParam() << ": expected/" << name
                    << " does not match: " << firstDifference(it->second, bytes);
    }
  }
  for (const auto& [name, bytes] : expected) {
    if (!actual.contains(name))
      ADD_FAILURE() << GetParam() << ": expected/" << name << " was not produced by the run";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           // Test names may hold only letters, digits and underscores, so a folder
                           // late-start becomes late_start. Names must also be unique, so two
                           // folders may not differ only in the characters replaced here.
                           std::string name = param.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace hestiva::testing
