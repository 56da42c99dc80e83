#pragma once
// What the file and whole-program harnesses share: one private working directory made at the
// first input and kept for the whole fuzzing run (the programs open their files by name in the
// current directory), and key presses made from fuzz bytes.
//
// The harnesses change the current directory, so give libFuzzer absolute paths for corpus
// folders and -artifact_prefix (tools/fuzz.sh does).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace hestiva::fuzz {

// Makes a fresh temporary directory the current one, once per process; removed at exit.
inline const std::filesystem::path& workDirectory() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "hestiva-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::current_path(pattern);
    static const std::filesystem::path removed = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removed, ignored);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

// Writes a file of the working directory (truncating what stood there).
inline void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(workDirectory() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// Removes every entry of the working directory except the one named `keep`, so that one input
// cannot change what the next one finds.
inline void clearWorkDirectory(const std::string& keep) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(workDirectory(), ignored)) {
    if (entry.path().filename() != keep) std::filesystem::remove_all(entry.path(), ignored);
  }
}

// Key presses from bytes: a byte 0 makes the next byte an extended key's scan code (so
// "\0\x44" is F10); every other byte is that character. A byte 0 at the very end is the NUL key.
inline std::vector<console::KeyPress> keysFromBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<console::KeyPress> keys;
  keys.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      keys.push_back(console::KeyPress::character(data[i]));
    } else if (i + 1 < size) {
      keys.push_back(console::KeyPress::extended(data[++i]));
    } else {
      keys.push_back(console::KeyPress::extended(console::scan::NulKey));
    }
  }
  return keys;
}

}  // namespace hestiva::fuzz
