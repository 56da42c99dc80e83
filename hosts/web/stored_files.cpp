/*
 * Wraps the POSIX file layer so that a finished change, a commit or a removal, is followed by a
 * wait for the page to store the files. Reads and listings go straight through. openStoredFiles
 * has to run first, since it fills the directory that the other calls work in.
 */
#include "hosts/web/stored_files.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, hestiva_open_files, (), {
  await Module.page.openFiles(FS, "/files");
});
// The await suspends the C++ caller until the page's promise settles.
EM_ASYNC_JS(void, hestiva_store_files, (), {
  await Module.page.storeFiles();
});
// clang-format on

namespace hestiva::web {
namespace {

// A writer whose commit is stored in the browser before it returns.
class StoredWriter : public console::FileWriter {
 public:
  explicit StoredWriter(std::unique_ptr<console::FileWriter> writer) : writer_(std::move(writer)) {}
  void write(std::string_view bytes) override { writer_->write(bytes); }
  void commit() override {
    // The commit comes first because the store takes the files as they stand; if it throws,
    // nothing is stored.
    writer_->commit();
    storeFiles();
  }
  void abandon() noexcept override { writer_->abandon(); }

 private:
  std::unique_ptr<console::FileWriter> writer_;
};

}  // namespace

void openStoredFiles() {
  hestiva_open_files();
}

void storeFiles() {
  hestiva_store_files();
}

std::string StoredFileSystem::readFile(const std::string& name) {
  return files_.readFile(name);
}

std::unique_ptr<console::FileWriter> StoredFileSystem::writeFile(const std::string& name) {
  return std::make_unique<StoredWriter>(files_.writeFile(name));
}

std::vector<std::string> StoredFileSystem::listDirectory(const std::string& directory) {
  return files_.listDirectory(directory);
}

void StoredFileSystem::removeFile(const std::string& name) {
  files_.removeFile(name);
  storeFiles();
}

}  // namespace hestiva::web
