#pragma once
// The horizontal bar chart on the 80-column text screen, drawn with box-drawing and shade
// characters, one framed row per item; it ends with the pause.
#include "shell/session.h"

namespace hestiva::charts {

// Draws chartTitle and the first chartCount items of barLabel and barValue, then pauses.
// Returns with the chart on the screen and the cursor hidden. A largest value of 0 or less is
// a division by zero (error 11), raised after the title and the top rule are drawn.
void drawBarChart(shell::Session& s);

}  // namespace hestiva::charts
