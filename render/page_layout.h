// The layout of one page in chart units: margins, the x positions of the ten text
// columns, the date area, the bottom of the task-line area, the title block (which fixes
// the top of the heading band), the y of every task line and the x of every symbol.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Margins, column x positions, date-area edges and the bottom of the line area.
void ComputePageArea(HWND pane);
// Height of the title block: nHeadTop and, on the unfrozen screen, dTitleDepth; 1.
int LayoutTitleBlock();
// dHeadDepth for the frozen split, from the heading units kept by the page-header
// bracket (1.5 text heights a row) or from the current units (one text height a row).
void MeasureHeadingBand();
void LimitHeadingHeight();
// nLineY of lines first..last and the x of their symbols; returns last.
int LayoutTaskLines(int first, int last);
// The x of the symbol at a position of a line, stored in its nSymX and nSymX2.
int LayoutSymbol(int line, int position);
// A symbol's x from its cached day number and hour, for task links; nothing stored.
int32_t SymbolDateX(int line, int position);

// The height of the text "AAAA" in the font of a text kind, measured with the printer's
// measuring font on hdcMeasure and converted to the output's device units (screen: by the
// resolution and the zoom or fit ratio).
double MeasureKindTextHeight(int kind, int i = 0, int j = 0);
// The same height in the output's own terms for the heading rows of the lower band and
// the page's column headings: measured without conversion on `dc`.
int MeasureFontHeight(HDC dc, HFONT font);
