#pragma once
// Checks of lines drawn into the pixels of a graphics screen, whatever stepping method drew them.
#include "console/console.h"
#include "console/screen.h"

namespace hestiva::testing {

struct Segment {
  console::Point from;
  console::Point to;
};

// A dot of any colour at (x, y); false outside the screen.
bool lit(const console::Screen& screen, int x, int y);
// A lit dot at (x, y) or next to it.
bool litNear(const console::Screen& screen, int x, int y);
// Both end dots are lit, and so is the straight path between them (a dot of the path or its
// neighbour).
bool segmentDrawn(const console::Screen& screen, const Segment& s);
// Distance of dot (x, y) from the segment.
double distanceTo(const Segment& s, int x, int y);
// True when the dot lies in a text cell that holds a visible character (a console may draw the
// characters of a graphics screen into the pixels).
bool inTextCell(const console::Screen& screen, int x, int y);

}  // namespace hestiva::testing
