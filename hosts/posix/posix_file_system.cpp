// Files on the disk. A file is written to a temporary file made by mkstemp in the target's
// folder (so the rename stays within one file system), given the usual permissions, synced and
// renamed over the name; the folder is then synced so the rename itself is durable.
#include "hosts/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "console/basic_error.h"

namespace hestiva::hosts {

using console::BasicError;

int fileErrorNumber(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return 70;  // Disk Write Protect
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return 61;  // Disk full
    case ENAMETOOLONG:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EINVAL:
    case ELOOP:
      return 64;  // Bad file name
    case EMFILE:
    case ENFILE:
      return 67;  // Too many files
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return 71;  // Disk not Ready
#ifdef EBADMSG
    case EBADMSG:
#endif
#ifdef EUCLEAN
    case EUCLEAN:
#endif
      return 72;  // Disk Media Error
    default:
      return 57;  // Device I/O Error
  }
}

namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class PosixFileWriter : public console::FileWriter {
 public:
  PosixFileWriter(std::string path, std::string temporary, int fd)
      : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}
  PosixFileWriter(const PosixFileWriter&) = delete;
  PosixFileWriter& operator=(const PosixFileWriter&) = delete;
  ~PosixFileWriter() override { abandon(); }

  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw BasicError{fileErrorNumber(errno)};
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void commit() override {
    if (::fsync(fd_) != 0) throw BasicError{fileErrorNumber(errno)};
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw BasicError{fileErrorNumber(errno)};
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) throw BasicError{fileErrorNumber(errno)};
    temporary_.clear();
    // Make the rename itself durable (best effort: not every file system allows it).
    const int dir = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }

  void abandon() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }

 private:
  std::string path_;
  std::string temporary_;  // empty once renamed or removed
  int fd_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(std::string root) : root_(std::move(root)) {}

std::string PosixFileSystem::pathOf(const std::string& name) const {
  if (root_.empty() || name.starts_with('/')) return name;
  return root_.ends_with('/') ? root_ + name : root_ + "/" + name;
}

std::string PosixFileSystem::readFile(const std::string& name) {
  const std::string path = pathOf(name);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR:
        throw BasicError{53};
      case ENAMETOOLONG:
      case ELOOP:
        throw BasicError{64};
      default:
        throw BasicError{fileErrorNumber(errno) == 70 ? 57 : fileErrorNumber(errno)};
    }
  }
  std::string data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw BasicError{error == EISDIR ? 53 : 57};
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

std::unique_ptr<console::FileWriter> PosixFileSystem::writeFile(const std::string& name) {
  const std::string path = pathOf(name);
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) throw BasicError{64};
    // A file made read-only is not replaced, as writing it in place would fail.
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) throw BasicError{70};
  }
  std::string pattern = directoryOf(path) + "/." + baseOf(path) + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw BasicError{fileErrorNumber(errno)};
  auto writer = std::make_unique<PosixFileWriter>(path, std::move(pattern), fd);
  // mkstemp makes the file private; the finished file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  return writer;
}

std::vector<std::string> PosixFileSystem::listDirectory(const std::string& directory) {
  std::vector<std::string> names;
  const std::string path = pathOf(directory.empty() ? std::string(".") : directory);
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Links are followed, as a listing of the folder shows what they lead to.
    std::string entryPath = path;
    entryPath += '/';
    entryPath += name;
    if (::stat(entryPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

void PosixFileSystem::removeFile(const std::string& name) {
  const std::string path = pathOf(name);
  if (::unlink(path.c_str()) == 0) return;
  if (errno == ENOENT) throw BasicError{53};
  throw BasicError{fileErrorNumber(errno)};
}

}  // namespace hestiva::hosts
