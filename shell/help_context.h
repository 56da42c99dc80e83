#pragma once
// The help pages and the run state's selector of the one to show (helpContext). Each option
// names its page when it starts asking; showHelp shows the page the selector names.
#include <cstdint>
#include <optional>

#include "console/single.h"

namespace hestiva::shell {

// The pages, numbered as the program numbers them.
enum class HelpPage : std::int16_t {
  General = 0,          // the main menu's page
  Blank = 1,            // no text, the pause only (no option asks for it)
  HotWater = 2,         // option 1
  SolarFlux = 3,        // option 2, with the angle diagram
  Investment = 4,       // option 4
  BuildingLoad = 5,     // option 3's questions of a new building
  RValuePicker = 6,     // the R-value material picker instead of a page (R-values, the editor)
  CollectorSizing = 7,  // option 5
};

// helpContext: a page's number, kept as the program's number. The options set it to a page;
// a number between or beyond the pages (which only a test sets) stands for the page that
// page() chooses, or none.
class HelpContext {
 public:
  // Implicit, so that an option writes  helpContext = HelpPage::HotWater.
  constexpr HelpContext(HelpPage page) noexcept : number_(static_cast<int>(page)) {}
  constexpr explicit HelpContext(console::Single number) noexcept : number_(number) {}

  constexpr console::Single value() const noexcept { return number_; }

  // The page shown for this number: none below 0 or above 7, the general page at 0, otherwise
  // the page of the number rounded to the nearest integer, halves away from zero (none when that
  // is 0).
  std::optional<HelpPage> page() const {
    if (number_ < console::Single(0) || number_ > console::Single(7)) return std::nullopt;
    if (number_ == console::Single(0)) return HelpPage::General;
    const int rounded = console::roundToInt(number_);
    if (rounded == 0) return std::nullopt;
    return static_cast<HelpPage>(rounded);
  }

  friend constexpr bool operator==(HelpContext a, HelpContext b) noexcept {
    return a.number_ == b.number_;
  }

 private:
  console::Single number_;
};

}  // namespace hestiva::shell
