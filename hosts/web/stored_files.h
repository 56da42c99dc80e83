#pragma once
// The user's files in the browser: the module's own in-memory files under /files, read and
// written through the POSIX layer, with every change written through to the browser's storage
// (IndexedDB, by the page: hosts/web/site/files.js) as soon as it is complete, before the
// program goes on to its next screen. A reload in the middle of a save therefore finds the
// file as it was before it.
#include <memory>
#include <string>
#include <vector>

#include "console/file_system.h"
#include "hosts/posix/posix_file_system.h"

namespace hestiva::web {

// Puts the files of the browser's storage in /files, makes it the current directory and hands
// the page the module's file system for the file panel. Where the browser
// keeps no storage (a private window may refuse it), the files last as long as the page.
void openStoredFiles();

// Writes the files as they are now to the browser's storage, and waits until that is done.
void storeFiles();

class StoredFileSystem : public console::FileSystem {
 public:
  std::string readFile(const std::string& name) override;
  std::unique_ptr<console::FileWriter> writeFile(const std::string& name) override;
  std::vector<std::string> listDirectory(const std::string& directory) override;
  void removeFile(const std::string& name) override;

 private:
  hosts::PosixFileSystem files_;  // the current directory
};

}  // namespace hestiva::web
