/*
 * Prepares the working folder before the calculator runs, and explains a stop over its initial
 * values afterwards. The folder change has to come first, because the initial values file is named
 * by a relative path and so is looked up, written and reported in whatever directory is current.
 * The path found for the installed default feeds the copy step, and an empty path there means
 * there is nothing to copy. Failures come back as return values, with the reason in a string or on
 * standard error.
 */
#include "programs/first_start.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

#include "console/basic_error.h"
#include "shell/initial_values.h"

namespace hestiva::programs {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInitialValues = shell::kInitialValuesFile;

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/..." or an absolute path.
std::optional<fs::path> xdgDocuments(const fs::path& home) {
  fs::path config = home / ".config";
  // A relative XDG_CONFIG_HOME is ignored, so the lookup never depends on the current directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  }
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    // The key ends in the opening quote, at index 18 of its 19 characters. A line with no closing
    // quote therefore gives end = 18, below key.size(), and is refused.
    const auto end = line.rfind('"');
    if (end == std::string::npos || end < key.size()) return std::nullopt;
    std::string value = line.substr(key.size(), end - key.size());
    // With home /home/u, "$HOME/Docs" becomes /home/u/Docs.
    if (value.rfind("$HOME", 0) == 0) value = home.string() + value.substr(5);
    if (value.empty() || value[0] != '/') return std::nullopt;
    // Normalising keeps a trailing slash, so "$HOME/" gives /home/u/, which is unequal to /home/u;
    // hence the home folder is compared in both spellings.
    const fs::path dir = fs::path(value).lexically_normal();
    // A documents folder set to the home folder itself means the user has none.
    if (dir == home.lexically_normal() || dir == (home / "").lexically_normal()) {
      return std::nullopt;
    }
    return dir;
  }
  return std::nullopt;
}

}  // namespace

fs::path installedDefaults(const std::string& dataFromBin) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error || dataFromBin.empty()) return {};
  const fs::path defaults = self.parent_path() / dataFromBin / kInitialValues;
  return fs::is_regular_file(defaults, error) ? defaults.lexically_normal() : fs::path{};
}

bool provideInitialValues(console::FileSystem& files, const fs::path& defaults,
                          const char* setupName) {
  std::error_code error;
  // A file already there is never overwritten, and having no default to copy counts as success.
  if (defaults.empty() || fs::exists(kInitialValues, error)) return true;
  try {
    // Read in full before the writer is opened, so an unreadable default creates nothing here.
    const std::string bytes = files.readFile(defaults.string());
    const auto writer = files.writeFile(kInitialValues);
    writer->write(bytes);
    writer->commit();
  } catch (const console::BasicError& failure) {
    std::fprintf(stderr, "Could not write the default %s in %s: %s\n", kInitialValues,
                 fs::current_path(error).c_str(),
                 std::string(console::errorText(failure.number)).c_str());
    return false;
  }
  std::fprintf(stderr, "Wrote the default %s in %s (run %s to choose other values).\n",
               kInitialValues, fs::current_path(error).c_str(), setupName);
  return true;
}

bool enterDocumentsFolder(std::string& error) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    error = "there is no home folder (HOME is not set)";
    return false;
  }
  const fs::path documents = xdgDocuments(home).value_or(fs::path(home) / "Documents");
  const fs::path folder = documents / "Hestiva";
  std::error_code failure;
  fs::create_directories(folder, failure);
  // Entered only once it exists; otherwise this call would replace the first error in `failure`.
  if (!failure) fs::current_path(folder, failure);
  if (failure) {
    error = "cannot use the folder " + folder.string() + ": " + failure.message();
    return false;
  }
  return true;
}

void explainInitialValuesStop(const char* programName, const char* setupName, bool installed) {
  std::error_code error;
  const fs::path folder = fs::current_path(error);
  const fs::path file = folder / kInitialValues;
  const std::string make =
      std::string(setupName) + " in that folder" +
      (installed ? "" : ", or start with ./tools/run.sh, which writes the default");
  // A file that exists here must have failed in reading, so the advice changes from making one to
  // replacing it.
  if (!fs::exists(file, error)) {
    std::fprintf(stderr, "%s: there is no %s in %s: make one with %s.\n", programName,
                 kInitialValues, folder.c_str(), make.c_str());
  } else {
    std::fprintf(stderr, "%s: %s could not be read: write a new one with %s.\n", programName,
                 file.c_str(), std::string(setupName).append(" in that folder").c_str());
  }
}

}  // namespace hestiva::programs
