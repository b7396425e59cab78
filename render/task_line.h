// Drawing one task line of the page: pass 0 its texts in the ten text columns, word-wrapped
// to each column and centred on the line; pass 1 its horizontal connectors and symbols.
#pragma once

#include "platform/font.h"
#include "platform/gdi.h"

#include <string_view>
#include <vector>

void DrawTaskLine(HWND pane, int pass, int line);
// The column texts on the screen and the printer; dwExtent is the extent of "AAAA".
void DrawLineColumnTexts(HDC dc, int line, DWORD dwExtent, int nUnused);
// The column texts on the metafile outputs, measured on hdcRef.
void DrawLineColumnTextsToMetafile(HDC dc, int line, DWORD dwExtent);
// The number of lines of a cell text wrapped to column `column` (0..4) of side `side`
// (0 left, 1 right) in the DC's font, and the lines when asked for.
int WrapCellText(HDC dc, int column, int side, std::string_view text,
                 std::vector<WrapLine>* lines = nullptr);
