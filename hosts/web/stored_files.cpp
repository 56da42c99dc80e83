#include "hosts/web/stored_files.h"

#include <emscripten.h>

#include <string_view>

#include "console/basic_error.h"

// The page's side is Module.page.files (files.js).

// clang-format off
EM_ASYNC_JS(void, hestiva_open_files, (), {
  await Module.page.files.openFiles(FS, "/files");
});
// Whether another tab may have stored a file since /files was last brought up to date.
EM_JS(int, hestiva_files_stale, (), {
  return Module.page.files.stale() ? 1 : 0;
});
EM_ASYNC_JS(void, hestiva_sync_files, (), {
  await Module.page.files.sync();
});
// Stores the bytes under the name, whole; 1 once the browser has them, 0 when it refused.
EM_ASYNC_JS(int, hestiva_store_file, (const char* name, const char* data, int size), {
  return (await Module.page.files.storeFile(UTF8ToString(name),
                                           HEAPU8.slice(data, data + size))) ? 1 : 0;
});
EM_ASYNC_JS(int, hestiva_remove_stored, (const char* name), {
  return (await Module.page.files.removeStored(UTF8ToString(name))) ? 1 : 0;
});
EM_JS(void, hestiva_keep_unstored, (const char* name), {
  Module.page.files.keepUnstored(UTF8ToString(name));
});
EM_JS(void, hestiva_offer_replacement, (const char* name, const char* data, int size), {
  Module.page.files.offerReplacement(UTF8ToString(name), HEAPU8.slice(data, data + size));
});
// clang-format on

namespace hestiva::web {
namespace {

using console::BasicError;

constexpr int kBadFileName = 64;
constexpr int kDiskFull = 61;
constexpr int kDeviceIoError = 57;

// The page names files by their text, and a byte outside printable ASCII has none there: two
// such names could stand for one file.
void checkNameText(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      throw BasicError{kBadFileName};
    }
  }
}

// The browser's storage holds one folder: a name with a path in it would be written where
// nothing keeps it.
void checkStoredName(std::string_view name) {
  checkNameText(name);
  if (name.find('/') != std::string_view::npos) throw BasicError{kBadFileName};
}

void bringUpToDate() {
  if (hestiva_files_stale() != 0) hestiva_sync_files();
}

// A writer whose bytes are stored in the browser, whole, before the file takes its place in
// /files: when the browser refuses them, the commit fails as on a full disk and the file that
// stood there stays, in /files and in the storage.
class StoredWriter : public console::FileWriter {
 public:
  StoredWriter(std::string name, std::unique_ptr<console::FileWriter> writer)
      : name_(std::move(name)), writer_(std::move(writer)) {}
  void write(std::string_view bytes) override {
    writer_->write(bytes);
    bytes_.append(bytes);
  }
  void commit() override {
    if (hestiva_store_file(name_.c_str(), bytes_.data(), static_cast<int>(bytes_.size())) == 0) {
      throw BasicError{kDiskFull};
    }
    writer_->commit();
  }
  void abandon() noexcept override { writer_->abandon(); }

 private:
  std::string name_;
  std::string bytes_;
  std::unique_ptr<console::FileWriter> writer_;
};

}  // namespace

void openStoredFiles() {
  hestiva_open_files();
}

void keepUnstored(const std::string& name) {
  hestiva_keep_unstored(name.c_str());
}

void offerReplacement(const std::string& name, const std::string& replacement) {
  hestiva_offer_replacement(name.c_str(), replacement.data(), static_cast<int>(replacement.size()));
}

std::string StoredFileSystem::readFile(const std::string& name) {
  checkNameText(name);
  bringUpToDate();
  ++reads_;
  lastRead_ = name;
  return files_.readFile(name);
}

std::unique_ptr<console::FileWriter> StoredFileSystem::writeFile(const std::string& name) {
  checkStoredName(name);
  return std::make_unique<StoredWriter>(name, files_.writeFile(name));
}

std::vector<std::string> StoredFileSystem::listDirectory(const std::string& directory) {
  bringUpToDate();
  return files_.listDirectory(directory);
}

void StoredFileSystem::removeFile(const std::string& name) {
  checkStoredName(name);
  bringUpToDate();
  if (hestiva_remove_stored(name.c_str()) == 0) throw BasicError{kDeviceIoError};
  files_.removeFile(name);
}

}  // namespace hestiva::web
