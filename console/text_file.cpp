// Sequential text files: the item writer for files (print position, zones of 14 from the print
// position, CRLF, a byte 26 at close) over a temporary file renamed into place, and the field
// reader.
#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "console/basic_error.h"

namespace hestiva::console {

namespace {

constexpr char kEndOfFile = 26;
constexpr int kZone = 14;

std::function<int(int)>& writeFault() {
  static std::function<int(int)> fault;
  return fault;
}

}  // namespace

// The error number of a failed system call on a file being written.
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

std::string directoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::string baseOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

// --- OutputFile ------------------------------------------------------------------------------

struct OutputFile::Impl {
  std::string name;
  std::string temporary;
  int fd = -1;
  int position = 0;  // characters written since the last line end
  int writes = 0;
  bool closed = false;

  void write(std::string_view bytes) {
    ++writes;
    if (const auto& fault = writeFault()) {
      if (const int number = fault(writes); number != 0) throw BasicError{number};
    }
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw BasicError{fileErrorNumber(errno)};
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void text(std::string_view bytes) {
    write(bytes);
    position += static_cast<int>(bytes.size());
  }
  void lineEnd() {
    write("\r\n");
    position = 0;
  }
  void abandon() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
  }
};

OutputFile::OutputFile(std::string name) : impl_(std::make_unique<Impl>()) {
  if (name.empty() || name.find('\0') != std::string::npos || name.back() == '/') {
    throw BasicError{64};
  }
  struct stat target {};
  if (::stat(name.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) throw BasicError{64};
    // A file made read-only is not replaced, as writing it in place would fail.
    if (::access(name.c_str(), W_OK) != 0 && errno != ENOENT) throw BasicError{70};
  }
  std::string pattern = directoryOf(name) + "/." + baseOf(name) + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw BasicError{fileErrorNumber(errno)};
  impl_->name = std::move(name);
  impl_->temporary = std::move(pattern);
  impl_->fd = fd;
  // mkstemp makes the file private; the finished file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
}

OutputFile::~OutputFile() {
  if (!impl_->closed) impl_->abandon();
}

void OutputFile::writeText(std::string_view text) {
  impl_->text(text);
}

void OutputFile::writeNumber(Single v) {
  impl_->text(freeForm(v) + " ");
}

void OutputFile::nextZone() {
  impl_->text(std::string(static_cast<std::size_t>(kZone - impl_->position % kZone), ' '));
}

void OutputFile::tabTo(int column) {
  const int target = std::max(column, 1);
  if (impl_->position + 1 > target) impl_->lineEnd();
  const int spaces = target - 1 - impl_->position;
  if (spaces > 0) impl_->text(std::string(static_cast<std::size_t>(spaces), ' '));
}

void OutputFile::newLine() {
  impl_->lineEnd();
}

void OutputFile::writeTemplate(std::string_view tmpl, std::span<const Item> items, bool lineEnd) {
  impl_->text(formatTemplate(tmpl, items));
  if (lineEnd) impl_->lineEnd();
}

int OutputFile::printPosition() const {
  return impl_->position;
}

void OutputFile::close() {
  Impl& f = *impl_;
  if (f.closed) return;
  f.write(std::string_view(&kEndOfFile, 1));
  if (::fsync(f.fd) != 0) throw BasicError{fileErrorNumber(errno)};
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) throw BasicError{fileErrorNumber(errno)};
  if (::rename(f.temporary.c_str(), f.name.c_str()) != 0) throw BasicError{fileErrorNumber(errno)};
  f.temporary.clear();
  f.closed = true;
  // Make the rename itself durable (best effort: not every file system allows it).
  const int dir = ::open(directoryOf(f.name).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void OutputFile::setWriteFault(std::function<int(int)> fault) {
  writeFault() = std::move(fault);
}

// --- InputFile -------------------------------------------------------------------------------

struct InputFile::Impl {
  std::string data;  // the file up to its first byte 26
  std::size_t pos = 0;
  NumberStart numberStart = NumberStart::SkipBlanksAndLineEnds;

  bool atEnd() const { return pos >= data.size(); }
  char peek() const { return atEnd() ? '\0' : data[pos]; }
  void skipBlanks() {
    while (!atEnd() && isBlank(data[pos])) ++pos;
  }
  // After a field: blanks, then one comma or one line end.
  void finishField() {
    skipBlanks();
    if (atEnd()) return;
    if (data[pos] == ',') {
      ++pos;
    } else if (data[pos] == '\r') {
      ++pos;
      if (peek() == '\n') ++pos;
    } else if (data[pos] == '\n') {
      ++pos;
    }
  }
};

InputFile::InputFile(std::string name, NumberStart numberStart) : impl_(std::make_unique<Impl>()) {
  impl_->numberStart = numberStart;
  if (name.empty() || name.find('\0') != std::string::npos) throw BasicError{64};
  const int fd = ::open(name.c_str(), O_RDONLY);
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
  const std::size_t eof = data.find(kEndOfFile);
  if (eof != std::string::npos) data.resize(eof);
  impl_->data = std::move(data);
}

InputFile::~InputFile() = default;

std::string InputFile::readText() {
  Impl& f = *impl_;
  f.skipBlanks();
  if (f.atEnd()) throw BasicError{62};
  std::string text;
  if (f.peek() == '"') {
    const std::size_t close = f.data.find('"', f.pos + 1);
    const std::size_t end = close == std::string::npos ? f.data.size() : close;
    text = f.data.substr(f.pos + 1, end - f.pos - 1);
    f.pos = close == std::string::npos ? end : close + 1;
  } else {
    const std::size_t start = f.pos;
    while (!f.atEnd() && f.data[f.pos] != ',' && !isLineEnd(f.data[f.pos])) ++f.pos;
    text = f.data.substr(start, f.pos - start);
    while (!text.empty() && isBlank(text.back())) text.pop_back();
  }
  f.finishField();
  return text;
}

Single InputFile::readNumber() {
  Impl& f = *impl_;
  const bool skipLineEnds = f.numberStart == NumberStart::SkipBlanksAndLineEnds;
  while (!f.atEnd() && (isBlank(f.data[f.pos]) || (skipLineEnds && isLineEnd(f.data[f.pos])))) {
    ++f.pos;
  }
  if (f.atEnd()) throw BasicError{62};
  const std::size_t start = f.pos;
  while (!f.atEnd() && !isBlank(f.data[f.pos]) && f.data[f.pos] != ',' &&
         !isLineEnd(f.data[f.pos])) {
    ++f.pos;
  }
  const Single value = parseNumber(std::string_view(f.data).substr(start, f.pos - start));
  f.finishField();
  return value;
}

}  // namespace hestiva::console
