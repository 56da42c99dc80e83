#pragma once
// Sequential text files opened by name in the current directory, written and read with the same
// item rules as the screen: print zones counted from the file's print position, CRLF line ends,
// a byte 26 at close, and fields read as the program's file input reads them.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/number_forms.h"
#include "console/single.h"

namespace hestiva::console {

// An output file. It is written to a temporary file in the same directory and renamed over the
// name only by close(), so a failure never leaves a half-written file where a good one stood.
// Failures raise BasicError: 64 bad file name, 70 no permission, 61 disk full, 57/71/72 device.
class OutputFile {
 public:
  explicit OutputFile(std::string name);
  ~OutputFile();  // a file not closed is abandoned: its temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void writeText(std::string_view text);
  void writeNumber(Single v);  // free form and one trailing space
  void nextZone();             // spaces to the next 14-column zone, at least one
  void tabTo(int column);
  void newLine();  // bytes 13, 10
  void writeTemplate(std::string_view tmpl, std::span<const Item> items, bool lineEnd);
  int printPosition() const;  // characters written since the last line end
  // Writes the byte 26, flushes to the disk and renames the file into place.
  void close();

  // Test seam: when set, called before each write to the disk with the write's ordinal (1, 2,
  // ...); returning an error number makes that write fail with it.
  static void setWriteFault(std::function<int(int)> fault);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The error number for a system error (errno) met while writing a file.
int fileErrorNumber(int systemError);

// An input file read field by field: blanks before a field are skipped; a text field starting
// with a double quote runs to the next double quote, any other text field to the next comma or
// line end (trailing blanks removed); a number field runs to the next blank, comma or line end
// (line ends before it skipped too, unless NumberStart says otherwise) and is read by the number
// grammar; after a field, blanks are
// skipped and one comma or one line end is consumed. Reading past the end (or the byte 26) is
// error 62; a missing file error 53.
class InputFile {
 public:
  // What comes before a number field: the initial-values file skips line ends there too, the
  // element data file only blanks (an empty line where a number stands reads as 0).
  enum class NumberStart { SkipBlanksAndLineEnds, SkipBlanks };
  explicit InputFile(std::string name,
                     NumberStart numberStart = NumberStart::SkipBlanksAndLineEnds);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::string readText();
  Single readNumber();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hestiva::console
