#pragma once
// The screen as text for the page's mirror of it: what a screen reader reads aloud, what a
// person copies and what the page's tests read. Plain C++, so that it is tested natively too.
#include <optional>
#include <string>

#include "console/screen.h"

namespace hestiva::web {

// The visible text screen as 25 lines of 80 characters in UTF-8, joined by line feeds (none
// after the last). Code page 437 is shown as Unicode and blank cells (codes 0 and 32) as spaces;
// a screen of 40 columns fills the rest of each line with spaces; a graphics screen gives the
// characters written on it, blanks elsewhere. Blinking characters are always shown.
std::string screenText(const console::Screen& screen);

struct CursorPlace {
  int row = 1;     // 1-based
  int column = 1;  // 1-based
};

// Where the cursor shows, or nothing while it is hidden: it is shown only on a text screen
// whose visible page is the page written to, as the picture draws it.
std::optional<CursorPlace> shownCursor(const console::Screen& screen);

}  // namespace hestiva::web
