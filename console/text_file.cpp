// Sequential text files: the item writer for files (print position, zones of 14 from the print
// position, CRLF, a byte 26 at close) over a file system's writer, and the field reader.
#include "console/text_file.h"

#include <algorithm>
#include <utility>

#include "console/basic_error.h"

namespace hestiva::console {

namespace {

constexpr char kEndOfFile = 26;
constexpr int kZone = 14;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Names that can never be a file: empty, or holding a byte 0.
bool impossibleName(const std::string& name) {
  // Both constructors test this before the file system is asked for anything, so such a name
  // raises error 64 and opens nothing.
  return name.empty() || name.find('\0') != std::string::npos;
}

}  // namespace

// --- OutputFile ------------------------------------------------------------------------------

struct OutputFile::Impl {
  std::unique_ptr<FileWriter> writer;
  int position = 0;  // characters written since the last line end
  bool closed = false;

  // Sends bytes without counting them in position; line ends and the closing byte 26 go this way,
  // printed items go through text().
  void write(std::string_view bytes) { writer->write(bytes); }
  void text(std::string_view bytes) {
    write(bytes);
    position += static_cast<int>(bytes.size());
  }
  void lineEnd() {
    write("\r\n");
    position = 0;
  }
};

OutputFile::OutputFile(FileSystem& files, std::string name) : impl_(std::make_unique<Impl>()) {
  // The empty name is caught first, so back() is never called on an empty string.
  if (impossibleName(name) || name.back() == '/') throw BasicError{64};  // a folder's name
  impl_->writer = files.writeFile(name);
}

OutputFile::~OutputFile() {
  // If close() threw on the way, closed is still false and the temporary file is dropped here.
  if (!impl_->closed) impl_->writer->abandon();
}

void OutputFile::writeText(std::string_view text) {
  impl_->text(text);
}

void OutputFile::writeNumber(Single v) {
  impl_->text(freeForm(v) + " ");
}

void OutputFile::nextZone() {
  // At position 5 this writes 9 spaces, reaching 14; at exactly 14 the remainder is 0 and a full
  // 14 are written.
  impl_->text(std::string(static_cast<std::size_t>(kZone - impl_->position % kZone), ' '));
}

void OutputFile::tabTo(int column) {
  const int target = std::max(column, 1);
  // column counts from 1 and position from 0. tabTo(10) at position 4 writes 5 spaces; at position
  // 12 the column is already passed, so a new line starts and gets 9.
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
  f.writer->commit();
  // Set only after the commit has returned; a second close() then does nothing, and the destructor
  // leaves the file in place.
  f.closed = true;
}

// --- InputFile -------------------------------------------------------------------------------

struct InputFile::Impl {
  std::string data;  // the file up to its first byte 26
  std::size_t pos = 0;
  NumberStart numberStart = NumberStart::SkipBlanksAndLineEnds;

  bool atEnd() const { return pos >= data.size(); }
  // The 0 returned at the end lets callers test for a quote or a line feed without a bounds check.
  char peek() const { return atEnd() ? '\0' : data[pos]; }
  void skipBlanks() {
    while (!atEnd() && isBlank(data[pos])) ++pos;
  }
  // After a field: blanks, then one comma or one line end.
  void finishField() {
    skipBlanks();
    if (atEnd()) return;
    // Any other character stays unread and begins the next field.
    if (data[pos] == ',' || data[pos] == '\n') {
      ++pos;
    } else if (data[pos] == '\r') {
      // CR LF counts as one line end, and so does a CR alone.
      ++pos;
      if (peek() == '\n') ++pos;
    }
  }
};

InputFile::InputFile(FileSystem& files, const std::string& name, NumberStart numberStart)
    : impl_(std::make_unique<Impl>()) {
  impl_->numberStart = numberStart;
  if (impossibleName(name)) throw BasicError{64};
  std::string data = files.readFile(name);
  const std::size_t eof = data.find(kEndOfFile);
  // With the tail cut off, atEnd() covers both the real end and the byte 26.
  if (eof != std::string::npos) data.resize(eof);
  impl_->data = std::move(data);
}

InputFile::~InputFile() = default;

std::string InputFile::readText() {
  Impl& f = *impl_;
  f.skipBlanks();
  // Line ends are not skipped here, so an empty line gives an empty text; only the end of the data
  // is an error.
  if (f.atEnd()) throw BasicError{62};
  std::string text;
  if (f.peek() == '"') {
    const std::size_t close = f.data.find('"', f.pos + 1);
    const std::size_t end = close == std::string::npos ? f.data.size() : close;
    // For "A,B",5 read from 0, the closing quote is at 4, so 3 characters are taken; pos becomes
    // 5, and finishField moves it past the comma to 6. Without a closing quote the text takes in
    // everything left, line ends included.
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
  // Under SkipBlanks a line end stops this loop, the field is empty, and finishField consumes that
  // line end, so each empty line counts as one number.
  while (!f.atEnd() && (isBlank(f.data[f.pos]) || (skipLineEnds && isLineEnd(f.data[f.pos])))) {
    ++f.pos;
  }
  if (f.atEnd()) throw BasicError{62};
  const std::size_t start = f.pos;
  // A blank also ends the number: 12 34 is read as two fields, with no comma needed.
  while (!f.atEnd() && !isBlank(f.data[f.pos]) && f.data[f.pos] != ',' &&
         !isLineEnd(f.data[f.pos])) {
    ++f.pos;
  }
  const Single value = parseNumber(std::string_view(f.data).substr(start, f.pos - start));
  f.finishField();
  return value;
}

}  // namespace hestiva::console
