#pragma once
// Options 8 and 9 and the start-up load: the building description, the collector site and the
// weekly hot-water uses written to a named element data file and read back from it.
//
// The file is text: the title; "INDEX RECORD," and surfaceCount, fanCapacity,
// fanMinutesPerDay, buildingVolume, airChangesPerHour, basementSlot; "DEGREE-DAYS," and the two
// degree-day figures; one line per surface (the name within double quotes and a comma, the area
// in ft^2, the R-value); the latitude, tilt and azimuth; then weeklyUses(1) to weeklyUses(7),
// one per line. Items are separated by print zones, lines end in CR LF, a byte 26 closes it.
#include <string>

#include "console/single.h"
#include "console/text_file.h"
#include "shell/run_state.h"
#include "shell/session.h"

namespace hestiva::elementfiles {

using console::Single;

inline constexpr const char* kDefaultElementFile = "HOUSE.DAT";

// Main option 8: asks for the file name and writes the element data file. A failure while
// writing raises the error (the general trap shows its number); the file that stood under the
// name before is left as it was.
void saveElementFile(shell::Session& s);

// Main option 9: asks for the file name, then runs loadElementFile.
void loadElementData(shell::Session& s);

// Reads the file named by dataFileName with its own error trap: on any failure it beeps twice
// and writes "File error, data not loaded.", and the building is left exactly as it was (the
// file is read into a copy that is taken over only when every field has been read).
void loadElementFile(shell::Session& s);

// What an element data file holds, in the fields of the run state it is read back into.
struct ElementData {
  std::string runTitle;
  std::string answer;  // the tag text of the last tag line read
  shell::Table<6> loadFactor{};
  Single surfaceCount = 0;
  Single basementSlot = 0;
  shell::TextTable<shell::kSurfaceSlots> surfaceName{};
  shell::Table<shell::kSurfaceSlots> surfaceArea{};
  shell::Table<shell::kSurfaceSlots> surfaceRValue{};
  Single latitude = 0;
  Single tilt = 0;
  Single azimuth = 0;
  shell::Table<7> weeklyUses{};
};

// Writes the lines of the element data file for the run state (without closing the file).
void writeElementData(console::OutputFile& file, const shell::RunState& s);

// Reads every field of an element data file, in the writer's order. Raises the file's error on
// a failure; a surface count that is not a whole number from 0 to 25 is a file error too.
ElementData readElementData(console::InputFile& file);

// Takes over what a complete read gave: the title, the six load factors, surfaceCount,
// basementSlot, the first surfaceCount entries, the site, weeklyUses(1..7) and answer.
void applyElementData(shell::RunState& s, const ElementData& d);

}  // namespace hestiva::elementfiles
