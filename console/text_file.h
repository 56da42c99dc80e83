#pragma once
// Sequential text files opened by name through a FileSystem, written and read with the same item
// rules as the screen: print zones counted from the file's print position, CRLF line ends, a
// byte 26 at close, and fields read as the program's file input reads them.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/number_forms.h"
#include "console/single.h"

namespace hestiva::console {

// An output file. It is written under a temporary name and put in place only by close(), so a
// failure never leaves a half-written file where a good one stood. Each item is one write to the
// file system. Failures raise BasicError: 64 bad file name, 70 no permission, 61 disk full,
// 57/71/72 device.
class OutputFile {
 public:
  OutputFile(FileSystem& files, std::string name);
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
  // Writes the byte 26 and puts the file in place.
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An input file read field by field: blanks before a field are skipped; a text field starting
// with a double quote runs to the next double quote, any other text field to the next comma or
// line end (trailing blanks removed); a number field runs to the next blank, comma or line end
// (line ends before it skipped too, unless NumberStart says otherwise) and is read by the number
// grammar; after a field, blanks are skipped and one comma or one line end is consumed. Reading
// past the end (or the byte 26) is error 62; a missing file error 53.
class InputFile {
 public:
  // What comes before a number field: the initial-values file skips line ends there too, the
  // element data file only blanks (an empty line where a number stands reads as 0).
  enum class NumberStart { SkipBlanksAndLineEnds, SkipBlanks };
  InputFile(FileSystem& files, const std::string& name,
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
