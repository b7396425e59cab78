// What the settings readers show outside the chart record: the View menu's check marks
// for the zoom and the page numbers, and the chart panes' class background brush.
#pragma once

#include <cstdint>

struct SCHED;

// Unchecks the six zoom items of hMainMenu and checks the one of the zoom (100, 75, 50,
// 0, 200, 400); any other zoom leaves all six unchecked.
void SetZoomCheckMarks(int16_t zoom);
// Checks or unchecks "Page &Numbers".
void SetPageNumberCheckMark(bool shown);
// Unless the program is still starting (bStartupState): a background colour outside
// 0..18, or any colour on a device of fewer than 3 colours, becomes White; then, when the
// chart has its main pane, the pane class's background brush is replaced by a solid
// brush of the palette colour and the brush replaced is deleted. The class brush is
// shared by the panes of every chart.
void ApplyChartBackground(SCHED& s);
