#pragma once
// A file system held in memory, for tests: files by name ("HOUSE.DAT" in the current folder,
// "data/HOUSE.DAT" in a folder made with addFolder), with the failures a disk can have made to
// order: a write that fails (the n-th write of a file, or every write: a full disk), a
// read-only file or folder. It keeps the rules of the disk's file system that the program's
// error numbers depend on, so a test sees the numbers the user would.
//
//   MemoryFileSystem files;
//   files.put("HOUSE.DAT", bytes);
//   files.failWrite(3);            // the third write of a file: disk full (61)
//   files.setReadOnly("LOCK.DAT"); // writing it: 70
//   ... run the program with `files` ...
//   files.file("HOUSE.DAT")        // its bytes, std::nullopt when there is none
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "console/file_system.h"

namespace hestiva::testing {

class MemoryFileSystem : public console::FileSystem {
 public:
  MemoryFileSystem() = default;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // --- what a test sets up ---
  // Puts a file in place (its folder is made too).
  void put(const std::string& name, std::string_view bytes) {
    const std::string key = normal(name);
    addFolder(folderOf(key));
    files_[key] = std::string(bytes);
  }
  // Makes a folder and the folders it is in.
  void addFolder(const std::string& name) {
    for (std::string folder = normal(name); folder != "."; folder = folderOf(folder)) {
      folders_.insert(folder);
    }
  }
  // A file that may not be replaced, or a folder where nothing may be created or replaced.
  void setReadOnly(const std::string& name) { readOnly_.insert(normal(name)); }
  // The n-th write of every file written from now on fails with the error number.
  void failWrite(int ordinal, int number = kDiskFull) {
    failingWrite_ = ordinal;
    failNumber_ = number;
  }
  // Every write fails with the error number (61: the disk is full).
  void failEveryWrite(int number = kDiskFull) { failWrite(kEveryWrite, number); }
  void clearFaults() { failingWrite_ = 0; }

  // --- what a test looks at ---
  std::optional<std::string> file(const std::string& name) const {
    const auto it = files_.find(normal(name));
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  // Every file, by name, with its bytes.
  const std::map<std::string, std::string>& files() const { return files_; }
  // Writes made so far through every writer (each item of a text file is one write).
  int writesMade() const { return writesMade_; }
  // Files being written: started and neither committed nor abandoned.
  int openWriters() const { return openWriters_; }

  // --- the file system ---
  std::string readFile(const std::string& name) override {
    const std::string key = checkedName(name);
    const auto it = files_.find(key);
    if (it == files_.end()) throw console::BasicError{kFileNotFound};
    return it->second;
  }

  std::unique_ptr<console::FileWriter> writeFile(const std::string& name) override {
    const std::string key = checkedName(name);
    if (isFolder(key) || !isFolder(folderOf(key))) throw console::BasicError{kBadFileName};
    if (readOnly_.contains(key) || readOnly_.contains(folderOf(key))) {
      throw console::BasicError{kWriteProtect};
    }
    return std::make_unique<Writer>(*this, key);
  }

  std::vector<std::string> listDirectory(const std::string& directory) override {
    std::vector<std::string> names;
    const std::string folder = normal(directory.empty() ? std::string(".") : directory);
    if (!isFolder(folder)) return names;
    for (const auto& [key, bytes] : files_) {
      if (folderOf(key) == folder) names.push_back(baseOf(key));
    }
    return names;
  }

  void removeFile(const std::string& name) override {
    const std::string key = checkedName(name);
    if (isFolder(key)) throw console::BasicError{kBadFileName};
    if (!files_.contains(key)) throw console::BasicError{kFileNotFound};
    if (readOnly_.contains(folderOf(key))) throw console::BasicError{kWriteProtect};
    files_.erase(key);
  }

 private:
  static constexpr int kFileNotFound = 53;
  static constexpr int kDiskFull = 61;
  static constexpr int kBadFileName = 64;
  static constexpr int kWriteProtect = 70;
  static constexpr int kEveryWrite = -1;
  static constexpr std::size_t kLongestPart = 255;  // a name's part between slashes

  class Writer : public console::FileWriter {
   public:
    Writer(MemoryFileSystem& files, std::string key) : files_(files), key_(std::move(key)) {
      ++files_.openWriters_;
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() override { abandon(); }

    void write(std::string_view bytes) override {
      ++files_.writesMade_;
      ++writes_;
      if (files_.failingWrite_ == kEveryWrite || files_.failingWrite_ == writes_) {
        throw console::BasicError{files_.failNumber_};
      }
      bytes_ += bytes;
    }
    void commit() override {
      if (done_) return;
      files_.files_[key_] = bytes_;
      finish();
    }
    void abandon() noexcept override {
      if (!done_) finish();
    }

   private:
    void finish() noexcept {
      done_ = true;
      --files_.openWriters_;
    }
    MemoryFileSystem& files_;
    std::string key_;
    std::string bytes_;
    int writes_ = 0;
    bool done_ = false;
  };

  // "./A" and "A" are one name.
  static std::string normal(std::string name) {
    while (name.starts_with("./")) name.erase(0, 2);
    return name.empty() ? std::string(".") : name;
  }
  static std::string folderOf(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    return slash == std::string::npos ? std::string(".") : key.substr(0, slash);
  }
  static std::string baseOf(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
  }
  bool isFolder(const std::string& key) const { return key == "." || folders_.contains(key); }
  // The name as a key; a part longer than the disk allows is a bad file name.
  static std::string checkedName(const std::string& name) {
    std::size_t part = 0;
    for (const char c : name) {
      part = c == '/' ? 0 : part + 1;
      if (part > kLongestPart) throw console::BasicError{kBadFileName};
    }
    return normal(name);
  }

  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
  std::set<std::string> readOnly_;
  int failingWrite_ = 0;  // 0 none, kEveryWrite every one, else the ordinal within a file
  int failNumber_ = kDiskFull;
  int writesMade_ = 0;
  int openWriters_ = 0;
};

}  // namespace hestiva::testing
