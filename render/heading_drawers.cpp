/*
 * Records calls to the heading and grid-line drawers: each body passes its own name and its eight
 * integer arguments to LogPainterCall and does nothing else. The window handle is left out of the
 * record and its parameter is unnamed. No state is kept here and no function relies on another, so
 * they can be called in any order.
 */
#include "render/heading_drawers.h"

#include "render/call_log.h"

void DrawYearlyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    // The values follow the parameter order after the handle, so the log is read by position. The
    // name is a literal and does not follow a rename of the function.
    LogPainterCall("DrawYearlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
// Serves both the yearly and the fiscal grid. DrawVerticalGridLines passes format 1 for the first
// and 5 for the second, which is how their records differ.
void DrawYearlyGridLines(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                         int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawYearlyGridLines",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
// There is no separate grid-line drawer for quarters, so bGrid tells a heading call (0) from a
// grid call (1) in the record.
void DrawQuarterlyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                          int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawQuarterlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
void DrawMonthlyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                        int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawMonthlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
void DrawMonthlyGridLines(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                          int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawMonthlyGridLines",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
void DrawWeeklyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawWeeklyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
void DrawWeeklyGridLines(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                         int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawWeeklyGridLines",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
void DrawDailyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                      int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawDailyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
// Also called for three of the grids, which differ in unit: 0 for 15 minutes, 1 for 30 minutes and
// 2 for hourly.
void DrawHourlyHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawHourlyHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
void DrawMinuteHeading(HWND /*hwnd*/, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom) {
    LogPainterCall("DrawMinuteHeading",
                   {row, unit, format, bGrid, frequency, startNumber, yTop, yBottom});
}
