// Fonts of chart texts: a text kind turned into a font for the output device (looked up
// in the device's font lists, scaled for the zoom or the print scale, with fallbacks),
// a measuring font for the printer, a one-entry cache, and the resets of the line and
// symbol text styles.
#pragma once

#include "platform/font.h"

#include <cstdint>

enum FONTKIND : int16_t {
    FONT_TITLE1 = 1,
    FONT_TITLE2 = 2,
    FONT_CELL = 3,      // task-line cell texts of line i
    FONT_LEGEND = 4,
    FONT_SYMTEXT = 5,   // symbol text of line i, slot j
    FONT_HEAD0 = 6,
    FONT_HEAD1 = 7,
    FONT_PAGENUM = 8,
    FONT_ASOF = 9,
    FONT_HEAD2 = 10,
    FONT_TITLE3 = 11,
    FONT_COLHEAD = 12,  // column headings of side i, column j
    FONT_HEAD3 = 15,
    FONT_SYMMARK = 16,
    FONT_FREETEXT = 30, // free-form text i
};

// The font for hdcOut made by the last request (the stock system font when none could
// be made), and the same request made for the printer, for measuring on hdcMeasure.
extern HFONT hfontOut;
inline HFONT& hCurrentFont = hfontOut;
extern HFONT hfontMeasure;
// Set by the chart painter at a new paint; cleared when a font is made after a
// task-line request.
extern int16_t bPaintStarted;
// Set by every task-line request; cleared with bPaintStarted when a font is made.
extern int16_t bLineFontMark;
// 1.0; set when a screen font is made (the in-place editors and column texts multiply
// text sizes by it).
extern double dFontZoom;

// Makes or reuses the font of a kind and selects it into dc (when given); returns the
// font it replaced.
HFONT SelectChartFont(HDC dc, HWND hwnd, int kind, int i, int j);
// A font for a request, with the fallbacks of faces and sizes; 0 only when nothing at
// all can be made (message 38).
HFONT CreateChartFont(const char* face, int style, int size, int underline);
// One attempt for the request fields on the current output; 0 when the device lacks the
// face (or, off the screen, the size).
HFONT CreateFontForDevice(HWND hwnd);
// 1 for 3 to 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 60 and 72 points.
BOOL IsStandardPointSize(int points);
// Index of szCurStyleFace in the printer's face list, or -1.
int FindPrinterFace();
// Every task line takes the chart's line text style; every symbol the chart's symbol
// text style (up to the first negative symbol number of a line).
void ResetLineTextStyles();
void ResetSymbolTextStyles();
// Forgets the cached font (deleting the fonts), so that the next request makes one.
void ResetFontCache();
