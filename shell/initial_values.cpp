#include "shell/initial_values.h"

#include <string>

#include "console/text_file.h"
#include "shell/run_state.h"
#include "shell/shell.h"

namespace hestiva::shell {

void writeInitialRecord(console::OutputFile& file, console::Single value,
                        std::string_view description) {
  file.writeNumber(value);  // free form and its trailing space
  file.nextZone();          // spaces to the next 14-column zone, at least one
  file.writeText("     '");
  file.writeText(description);
  file.newLine();
}

void readInitialValues(console::FileSystem& files, RunState& s) {
  console::InputFile file(files, kInitialValuesFile);
  // Each record is a number and a text; the text (the apostrophe and the description) is read
  // only to move past it and is never looked at.
  auto record = [&file]() {
    const Single value = file.readNumber();
    std::string descriptionText = file.readText();
    static_cast<void>(descriptionText);
    return value;
  };
  // Record 1 is held in a 16-bit integer: rounded to the nearest whole number.
  s.monochromeDisplay = console::toInt16(record());
  s.loadFactor[1] = record();  // heating degree-days
  s.loadFactor[2] = record();  // cooling degree-days
  for (std::size_t month = 1; month <= 12; ++month) s.sunnyDays[month] = record();
  s.latitude = record();
  s.longitude = record();
  for (std::size_t use = 1; use <= 7; ++use) s.gallonsPerUse[use] = record();
  s.inflationRate = record();
  s.investmentYield = record();
  s.fuelEscalation = record();
  s.heatingCost = record();
  s.coolingCost = record();
  // Whatever follows record 29 is not read; the file closes here.
}

}  // namespace hestiva::shell
