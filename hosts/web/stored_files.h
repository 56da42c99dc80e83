#pragma once
// The user's files in the browser: the module's own in-memory files under /files, read and
// written through the POSIX layer, kept as the browser's storage (IndexedDB, by the page:
// hosts/web/site/files.js) holds them. Every file the program writes is stored whole before it
// takes its place in /files, so a save the browser refuses fails as a write to a full disk does
// (error 61) and leaves the file as it was; before the program lists the folder or opens a file,
// the files another tab of the site has stored since are brought into /files.
#include <memory>
#include <string>
#include <vector>

#include "console/file_system.h"
#include "hosts/posix/posix_file_system.h"

namespace hestiva::web {

// Puts the files of the browser's storage in /files, makes it the current directory and hands
// the page the module's file system for the file panel. Where the browser keeps no storage
// (storage refused or disabled), /files starts empty and every save fails with error 61.
void openStoredFiles();

// Keeps a file that is only in /files, not in the browser's storage, for as long as the page
// lives (the default INITVAL.DFV where storage refuses it, so that the program can start): the
// page lists it as not stored, and the next file of that name another tab stores replaces it.
void keepUnstored(const std::string& name);

// Tells the page that the program stopped while reading the file `name` at start-up, with the
// bytes that would replace it (setup's defaults), so that the page can offer the way out.
void offerReplacement(const std::string& name, const std::string& replacement);

class StoredFileSystem : public console::FileSystem {
 public:
  std::string readFile(const std::string& name) override;
  std::unique_ptr<console::FileWriter> writeFile(const std::string& name) override;
  std::vector<std::string> listDirectory(const std::string& directory) override;
  void removeFile(const std::string& name) override;

  // How many files were opened for reading, and the name of the last one.
  int reads() const { return reads_; }
  const std::string& lastRead() const { return lastRead_; }

 private:
  hosts::PosixFileSystem files_;  // the current directory
  int reads_ = 0;
  std::string lastRead_;
};

}  // namespace hestiva::web
