// The status bar window (class StatClass): menu help, the page caption, the save and
// clipboard notices, samples of the drawing tools' styles, the date readout under the
// pointer and the progress of an import or a sort, each in sunken boxes.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <string>

// Display modes of nStatusMode.
constexpr int16_t kStatusMenuHelp = 0;
constexpr int16_t kStatusLineSample = 452;
constexpr int16_t kStatusBoxSample = 453;
constexpr int16_t kStatusCircleSample = 454;
constexpr int16_t kStatusOleClipboard = 459;
constexpr int16_t kStatusMetafileClipboard = 460;
constexpr int16_t kStatusPageDisplay = 99;
// nStatusLastDrawn of the readout boxes.
constexpr int16_t kStatusReadoutDrawn = 1;

LRESULT StatusWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sets the page display and invalidates the bar (once).
void ShowStatusPageDisplay();

// The readout's arithmetic: hours and minutes from the chart start of a position x in
// chart units from the date area's left edge, for a chart of spanDays days over a date
// area dateWidth wide (0 counts as 100) and workMinutes working minutes a day. The
// products are taken in 64 bits; the division comes first from the thresholds on; the
// results are clamped to 32 bits.
struct ReadoutOffset {
    int32_t hours = 0;
    int32_t minutes = 0;
};
ReadoutOffset ReadoutArithmetic(int32_t x, int32_t spanDays, int32_t dateWidth, int32_t workMinutes);
// Readout from the pointer position: the pointer's pane x (xDatePointer) of the current
// chart to the date, hour and minute in dtShared, nSharedHour and nSharedMinute; the
// minutes from the chart start are returned. Needs a locked chart.
int32_t ReadoutFromPointer();
// The readout's four texts of the current chart (locked): from the selected symbol's
// stored date when fromSymbol (the duration a single blank), else from the pointer. The
// date stays in dtShared with nSharedHour and nSharedMinute.
struct ReadoutTexts {
    std::string weekday, date, time, duration;
};
ReadoutTexts ComputeReadoutTexts(bool fromSymbol);
// The duration text of d work days at weeks of L days ("1 wk 2 days", "5 days").
std::string DurationText(int32_t days, int weekLength);
// The page caption of the current chart, or "No Chart Open".
std::string PageCaptionText();
