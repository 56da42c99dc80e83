#pragma once
// The pie chart: the chart input of the run state (chartTitle, chartCount, pieLabel, pieValue)
// drawn as slices of an ellipse on the 320 x 200 graphics screen, with a label per slice.
#include "shell/session.h"

namespace hestiva::charts {

// Draws the chart, waits for a key and stores its numeric value in pendingOption (a digit gives
// its value, any other key 0). Returns with the screen cleared in the 640-dot mode (80 columns);
// the caller then switches back to text page 0. A total of 0 with at least one item is error 11;
// any error raised while the graphics screen is up brings the 80-column text screen back first,
// so that the error line is written on a text screen.
void drawPieChart(shell::Session& s);

}  // namespace hestiva::charts
