#pragma once
// The file system of the disk, through POSIX calls: names relative to a root folder (the current
// directory when the root is empty), files written to a temporary file made in the target's
// folder, flushed to the disk, renamed into place and the folder synced.
#include <memory>
#include <string>
#include <vector>

#include "console/file_system.h"

namespace hestiva::hosts {

class PosixFileSystem : public console::FileSystem {
 public:
  // root: the folder that relative names are taken from; "" the current directory. Absolute
  // names are taken as they are.
  explicit PosixFileSystem(std::string root = {});

  std::string readFile(const std::string& name) override;
  std::unique_ptr<console::FileWriter> writeFile(const std::string& name) override;
  std::vector<std::string> listDirectory(const std::string& directory) override;
  void removeFile(const std::string& name) override;

  // The path a name stands for.
  std::string pathOf(const std::string& name) const;

 private:
  std::string root_;
};

// The error number for a system error (errno) met while writing a file.
int fileErrorNumber(int systemError);

}  // namespace hestiva::hosts
