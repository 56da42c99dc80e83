// A plain driver for a fuzz harness, without libFuzzer: runs the harness once on every file
// named on the command line (and on every file of every directory named), in name order. The
// tests replay each seed corpus with it in the ordinary build, under whatever sanitizers that
// build has; a harness that rejects an input aborts, and the test fails.
//
//   replay_<name> [--repeat N] PATH ...
//
// --repeat N runs every input N times (for timing and profiling a harness).
// Every file is read before the first run, so relative paths hold even if a harness changes the
// current directory.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Input {
  std::string name;
  std::string bytes;
};

bool readInput(const std::filesystem::path& path, std::vector<Input>& inputs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return false;
  }
  inputs.push_back({path.string(), std::string(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>())});
  return true;
}

bool collect(const std::filesystem::path& path, std::vector<Input>& inputs) {
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) return readInput(path, inputs);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  if (error) {
    std::fprintf(stderr, "replay: cannot list %s: %s\n", path.c_str(), error.message().c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (!readInput(file, inputs)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long repeat = 1;
  std::vector<Input> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      const char* text = argv[++i];
      const auto [end, error] = std::from_chars(text, text + std::strlen(text), repeat);
      if (error != std::errc() || *end != '\0' || repeat < 1) {
        std::fprintf(stderr, "replay: --repeat needs a positive count\n");
        return 2;
      }
      continue;
    }
    if (!collect(argv[i], inputs)) return 2;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s [--repeat N] PATH ...\n", argv[0]);
    return 2;
  }
  for (long r = 0; r < repeat; ++r) {
    for (const Input& input : inputs) {
      // The name first, so that a fault report that follows says which input it was.
      if (r == 0) std::printf("%s\n", input.name.c_str());
      std::fflush(stdout);
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.bytes.data()),
                             input.bytes.size());
    }
  }
  std::printf("replayed %zu inputs%s\n", inputs.size(), repeat > 1 ? " (repeated)" : "");
  return 0;
}
