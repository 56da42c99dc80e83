#pragma once
// The files the programs read and write, as the platform gives them: a whole file read at once,
// a file written under a temporary name and put in place whole, the names in a directory, and
// removal. The record format (fields, zones, line ends, the byte 26) is text_file.h's; this is
// only where the bytes come from and go to. Hosts implement it (hosts/posix/ for the disk);
// tests use one held in memory. Every failure raises BasicError with the number the program
// shows for it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hestiva::console {

// A file being written. Its bytes go to a temporary file beside the target; commit() puts that
// file in place under the target's name, so a failure on the way leaves whatever stood there.
// A writer neither committed nor abandoned is abandoned by its destructor.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Errors: 61 disk full, 70 write protect, 57 device I/O, 71 not ready, 72 media error.
  virtual void write(std::string_view bytes) = 0;
  // Makes the bytes durable and renames the file into place; the same errors as write(). After a
  // failed commit the writer is still to be abandoned.
  virtual void commit() = 0;
  // Removes the temporary file; the target is left as it was. Never fails.
  virtual void abandon() noexcept = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Every byte of the file. Errors: 53 file not found (also a directory, or a folder of the
  // name that does not exist), 64 bad file name, 57 device I/O (also a file that may not be
  // read).
  virtual std::string readFile(const std::string& name) = 0;
  // Starts writing the file. Errors: 64 bad file name (a directory, a folder that does not
  // exist, a name too long), 70 write protect (a read-only file, or a read-only folder), 67 too
  // many files, 61 disk full, 57 device I/O.
  virtual std::unique_ptr<FileWriter> writeFile(const std::string& name) = 0;
  // The names of the ordinary files in a directory ("." the current one), in no particular
  // order; none when the directory cannot be read.
  virtual std::vector<std::string> listDirectory(const std::string& directory) = 0;
  // Removes a file. Errors: 53 file not found, 70 write protect, 64 bad file name.
  virtual void removeFile(const std::string& name) = 0;
};

}  // namespace hestiva::console
