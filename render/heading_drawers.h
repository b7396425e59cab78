// The drawers of the date-heading units: each draws one heading row (bGrid 0) or the
// vertical grid lines of its unit (bGrid 1) into the current output device context.
// Each call is logged with its arguments first (render/call_log.h), for the painter's tests.
#pragma once

#include "platform/base.h"

void DrawYearlyHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom);
void DrawYearlyGridLines(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                         int startNumber, int yTop, int yBottom);
void DrawQuarterlyHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                          int startNumber, int yTop, int yBottom);
void DrawMonthlyHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                        int startNumber, int yTop, int yBottom);
void DrawMonthlyGridLines(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                          int startNumber, int yTop, int yBottom);
void DrawWeeklyHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom);
void DrawWeeklyGridLines(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                         int startNumber, int yTop, int yBottom);
void DrawDailyHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                      int startNumber, int yTop, int yBottom);
void DrawHourlyHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom);
void DrawMinuteHeading(HWND hwnd, int row, int unit, int format, int bGrid, int frequency,
                       int startNumber, int yTop, int yBottom);
