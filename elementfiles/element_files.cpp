#include "elementfiles/element_files.h"

#include <string_view>

#include "console/basic_error.h"
#include "console/console.h"
#include "elementfiles/directory_listing.h"
#include "shell/shell.h"

namespace hestiva::elementfiles {

namespace {

using console::BasicError;

constexpr int kSubscriptOutOfRange = 9;

// The six load factors, by their place in loadFactor.
constexpr std::size_t kHeatingDegreeDays = 1;
constexpr std::size_t kCoolingDegreeDays = 2;
constexpr std::size_t kAirChangesPerHour = 3;
constexpr std::size_t kFanCapacity = 4;
constexpr std::size_t kFanMinutesPerDay = 5;
constexpr std::size_t kBuildingVolume = 6;

// Asks a file-name question until the answer is neither "?" nor "-1" (which list the directory
// and ask again), and leaves the answer in dataFileName. An empty answer is refused with its
// line, and then the result is false: the option does nothing more.
bool askFileName(shell::Session& s, std::string_view question) {
  for (;;) {
    s.state.dataFileName = shell::readTextReply(s.console, question);
    if (s.state.dataFileName != "?" && s.state.dataFileName != "-1") break;
    listDirectory(s.console, s.files);
  }
  if (!s.state.dataFileName.empty()) return true;
  s.console.writeText("No file specified, command ignored.");
  s.console.newLine();
  return false;
}

// The title is written as typed; a title holding a comma goes within double quotes, since the
// reader would otherwise end it at the comma and read every later field out of step.
std::string titleField(const std::string& title) {
  if (title.find(',') == std::string::npos) return title;
  return "\"" + title + "\"";
}

// A surface name goes within double quotes followed by a comma. A name that holds a double quote
// itself (possible when it was typed without quotes, and then it holds no comma) would end at that
// quote on reading; it is written bare, ended by its comma, which the reader takes as its end.
std::string surfaceNameField(const std::string& name) {
  const bool bare = name.find('"') != std::string::npos && name.find(',') == std::string::npos &&
                    name.front() != '"' && name.front() != ' ' && name.back() != ' ';
  if (bare) {
    return name + ",";
  }
  return "\"" + name + "\",";
}

// A surface count must be a whole number that fits the 25 entries of the surface list.
void checkSurfaceCount(Single count) {
  if (!(console::intPart(count) == count) || count < Single(0) ||
      count > Single(static_cast<int>(shell::kSurfaceSlots))) {
    throw BasicError{kSubscriptOutOfRange};
  }
}

}  // namespace

void writeElementData(console::OutputFile& file, const shell::RunState& s) {
  file.writeText(titleField(s.runTitle));
  file.newLine();

  file.writeText("INDEX RECORD,");
  for (Single v : {s.surfaceCount, s.loadFactor[kFanCapacity], s.loadFactor[kFanMinutesPerDay],
                   s.loadFactor[kBuildingVolume], s.loadFactor[kAirChangesPerHour]}) {
    file.nextZone();
    file.writeNumber(v);
  }
  file.nextZone();
  file.writeNumber(s.basementSlot);
  file.newLine();

  file.writeText("DEGREE-DAYS,");
  file.nextZone();
  file.writeNumber(s.loadFactor[kHeatingDegreeDays]);
  file.nextZone();
  file.writeNumber(s.loadFactor[kCoolingDegreeDays]);
  file.newLine();

  for (int i = 1; Single(i) <= s.surfaceCount; ++i) {
    if (i > static_cast<int>(shell::kSurfaceSlots)) throw BasicError{kSubscriptOutOfRange};
    const auto k = static_cast<std::size_t>(i);
    file.writeText(surfaceNameField(s.surfaceName[k]));
    file.nextZone();
    file.writeNumber(s.surfaceArea[k]);
    file.nextZone();
    file.writeNumber(s.surfaceRValue[k]);
    file.newLine();
  }

  file.writeNumber(s.latitude);
  file.nextZone();
  file.writeNumber(s.tilt);
  file.nextZone();
  file.writeNumber(s.azimuth);
  file.newLine();

  for (std::size_t k = 1; k <= 7; ++k) {
    file.writeNumber(s.weeklyUses[k]);
    file.newLine();
  }
}

ElementData readElementData(console::InputFile& file) {
  ElementData d;
  d.runTitle = file.readText();

  d.answer = file.readText();
  d.surfaceCount = file.readNumber();
  checkSurfaceCount(d.surfaceCount);
  d.loadFactor[kFanCapacity] = file.readNumber();
  d.loadFactor[kFanMinutesPerDay] = file.readNumber();
  d.loadFactor[kBuildingVolume] = file.readNumber();
  d.loadFactor[kAirChangesPerHour] = file.readNumber();
  d.basementSlot = file.readNumber();

  d.answer = file.readText();
  d.loadFactor[kHeatingDegreeDays] = file.readNumber();
  d.loadFactor[kCoolingDegreeDays] = file.readNumber();

  for (int i = 1; Single(i) <= d.surfaceCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    d.surfaceName[k] = file.readText();
    d.surfaceArea[k] = file.readNumber();
    d.surfaceRValue[k] = file.readNumber();
  }

  d.latitude = file.readNumber();
  d.tilt = file.readNumber();
  d.azimuth = file.readNumber();
  for (std::size_t k = 1; k <= 7; ++k) d.weeklyUses[k] = file.readNumber();
  return d;
}

void applyElementData(shell::RunState& s, const ElementData& d) {
  s.runTitle = d.runTitle;
  s.answer = d.answer;
  for (std::size_t k = 1; k <= 6; ++k) s.loadFactor[k] = d.loadFactor[k];
  s.surfaceCount = d.surfaceCount;
  s.basementSlot = d.basementSlot;
  for (int i = 1; Single(i) <= d.surfaceCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    s.surfaceName[k] = d.surfaceName[k];
    s.surfaceArea[k] = d.surfaceArea[k];
    s.surfaceRValue[k] = d.surfaceRValue[k];
  }
  s.latitude = d.latitude;
  s.tilt = d.tilt;
  s.azimuth = d.azimuth;
  for (std::size_t k = 1; k <= 7; ++k) s.weeklyUses[k] = d.weeklyUses[k];
}

void saveElementFile(shell::Session& s) {
  s.state.modeTitle = "FILE SAVE";
  shell::showStatusLine(s);
  if (!askFileName(s, "File name to write data to ")) return;
  // The file is written under a temporary name and put in place by close(); a failure on the
  // way leaves whatever stood under the name before.
  console::OutputFile file(s.files, s.state.dataFileName);
  writeElementData(file, s.state);
  file.close();
}

void loadElementData(shell::Session& s) {
  s.state.modeTitle = "FILE LOAD";
  shell::showStatusLine(s);
  if (!askFileName(s, "File name which contains data ")) return;
  loadElementFile(s);
}

void loadElementFile(shell::Session& s) {
  try {
    console::InputFile file(s.files, s.state.dataFileName,
                            console::InputFile::NumberStart::SkipBlanks);
    const ElementData data = readElementData(file);
    applyElementData(s.state, data);
  } catch (const BasicError&) {
    s.console.beep();
    s.console.beep();
    s.console.writeText("File error, data not loaded.");
    s.console.newLine();
  }
}

}  // namespace hestiva::elementfiles
