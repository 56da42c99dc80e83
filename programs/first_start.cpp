#include "programs/first_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace hestiva::programs {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInitialValues = "INITVAL.DFV";

std::optional<std::vector<char>> readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writes `bytes` to `name` in the current directory through a temporary file beside it.
bool writeInPlace(const char* name, const std::vector<char>& bytes) {
  std::string temporary = std::string(name) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool written = done == bytes.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  // link() would refuse to replace a file made meanwhile; rename() is the atomic step.
  if (written && closed && rename(temporary.c_str(), name) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/..." or an absolute path.
std::optional<fs::path> xdgDocuments(const fs::path& home) {
  fs::path config = home / ".config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  }
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    const auto end = line.rfind('"');
    if (end == std::string::npos || end < key.size()) return std::nullopt;
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME", 0) == 0) value = home.string() + value.substr(5);
    if (value.empty() || value[0] != '/') return std::nullopt;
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

bool provideInitialValues(const fs::path& defaults, const char* setupName) {
  std::error_code error;
  if (defaults.empty() || fs::exists(kInitialValues, error)) return true;
  const auto bytes = readWhole(defaults);
  if (!bytes || !writeInPlace(kInitialValues, *bytes)) {
    const int why = errno;
    std::fprintf(stderr, "Could not write the default %s in %s: %s\n", kInitialValues,
                 fs::current_path(error).c_str(), std::strerror(why));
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
  if (!failure) fs::current_path(folder, failure);
  if (failure) {
    error = "cannot use the folder " + folder.string() + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace hestiva::programs
