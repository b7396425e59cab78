/*
 * Turns clicks on the text columns of the current chart into selections and shows them. A press in
 * the band above the task lines picks a column and inverts its body; a press on a line's cells
 * lists the line and redraws its cells highlighted. The choice is kept in the chart record, so
 * DrawSelectedLineCells takes its line from Select_LineNo and not from an argument. Line cells can
 * be drawn only while the chart blocks are locked, and bLineHighlighted links the highlighted
 * drawing to the plain one that follows it.
 */
#include "chartwin/column_click.h"
#include "shell/element_dialogs.h"
#include "render/invalidate.h"
#include "platform/dlg.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/codec.h"
#include "platform/gdi.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/task_line.h"
#include "render/text_colours.h"
#include "shell/menu_state.h"

#include <cstring>

namespace {

// Null unless bChartLocked is set. Call it again after anything that can run other code, such as a
// dialog, instead of keeping the old pointer.
SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

bool inRect(int x, int y, int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; }

} // namespace

bool ColumnToolsActive() {
    const SCHED* s = chart();
    return s && (s->nTool == TOOL_SELECT || s->nTool == TOOL_OBJECTS);
}

int HitColumnHeadingBand(HWND, UINT, int x, int y) {
    SCHED* s = chart();
    if (!s || !ColumnToolsActive()) return 0;
    const int top = PaneY(s->nLinesTop - 100), bottom = PaneY(s->nLinesTop);
    // Index 0 is the column nearest the middle and index 4 the outermost, so the left block runs
    // from the left edge of 4 to the right edge of 0, and the right block the other way round.
    if (inRect(x, y, PaneX(s->nColLeftX[4]), top, PaneX(s->nColRightX[0]), bottom)) return 1;
    if (inRect(x, y, PaneX(s->nRColLeftX[0]), top, PaneX(s->nRColRightX[4]), bottom)) return 1;
    return 0;
}

void SelectColumnAtPoint(HWND hwnd, UINT msg, int x, int y) {
    SCHED* s = chart();
    if (!s || !HitColumnHeadingBand(hwnd, msg, x, y)) return;
    for (int side = 0; side < 2; ++side) {
        const auto& lefts = side == 0 ? s->nColLeftX : s->nRColLeftX;
        const auto& rights = side == 0 ? s->nColRightX : s->nRColRightX;
        for (int i = 0; i < 5; ++i) {
            // Strict on both edges: a column without width cannot match, and an x exactly on an
            // edge selects nothing and leaves the earlier selection standing.
            if (PaneX(lefts[i]) < x && PaneX(rights[i]) > x) {
                InvertColumnBody(hwnd, side, i);
                s->nSelColSide = static_cast<int16_t>(side);
                s->nSelColIndex = static_cast<int16_t>(i);
                s->nSelKind = SEL_COLUMN;
                return;
            }
        }
    }
}

void InvertColumnBody(HWND hwnd, int side, int column) {
    SCHED* s = chart();
    if (!s || !hwnd || (side != 0 && side != 1) || column < 0 || column > 4) return;
    const int left = PaneX(side == 0 ? s->nColLeftX[column] : s->nRColLeftX[column]);
    const int right = PaneX(side == 0 ? s->nColRightX[column] : s->nRColRightX[column]);
    const int top = PaneY(s->nLinesTop), bottom = PaneY(s->nLinesBottom);
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    // DSTINVERT flips the pixels already there and uses no brush, so none has to be selected into
    // the DC.
    PatBlt(dc, left, top, right - left, bottom - top, DSTINVERT);
    ReleaseDC(hwnd, dc);
}

void ClickLineCell(HWND hwnd, UINT msg, int y) {
    SCHED* s = chart();
    if (!s) return;
    LockChartBlocks();
    if (!NearestLineAtY(y)) return;
    theMouse.hwndLineSelPane = hwnd;
    if (msg == WM_LBUTTONDBLCLK) {
        // The dialog runs its own message loop, so the chart is looked up again before the line
        // band is invalidated.
        if (DialogBox(HINSTANCE{}, "DESCEDIT", s->hwndChart, DescEditDlgProc) > 0 && chart()) InvalidateLineBand();
        bSymbolDragArmed = 0;
        return;
    }
    s = chart();
    if (!s) return;
    // A negative key state means Shift is down. nSelLineLast is the index of the last listed line:
    // from 0 a Shift click fills entry 1, and at 39 the list is full and stays as it is, though
    // the cells are still drawn.
    if (GetKeyState(VK_SHIFT) < 0) {
        if (s->nSelLineLast < 39) {
            ++s->nSelLineLast;
            s->aSelLines[static_cast<size_t>(std::max<int>(s->nSelLineLast, 0))] = s->Select_LineNo;
        }
    } else {
        s->nSelLineLast = 0;
        s->aSelLines[0] = s->Select_LineNo;
    }
    // Without the lock DrawSelectedLineCells shows message 58 instead of drawing.
    LockChartBlocks();
    if (!s->bFreeTextTool) DrawSelectedLineCells(hwnd, 1);
    UpdateMenus();
}

int GetSelectedLineColor() {
    const SCHED* s = chart();
    if (!s || !s->lpTaskLines || s->Select_LineNo < 0 || s->Select_LineNo > s->nLineCapacity) return -1;
    return s->lpTaskLines[s->Select_LineNo].nTextColor;
}

void DrawSelectedLineCells(HWND hwnd, int bHighlight) {
    SCHED* s = chart();
    if (!s) return;
    if (!s->bBlocksLocked) {
        ShowMessageById(s->hwndChart, 58, kMessagePlain);
        return;
    }
    // Plain drawing only undoes a highlight, so there is nothing to do when none is recorded.
    if (!bHighlight && !bLineHighlighted) return;
    const int line = s->Select_LineNo;
    if (line < 0 || line > s->nLastLine || line > s->nLineCapacity || !s->lpTaskLines) return;
    if (s->lpTaskLines[line].nLineY == -1) return;
    std::memset(szFieldBuf, 0, 200);
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    const bool leftPane = s->bFrozen && hwnd == s->hwndLeftPane;
    // The frozen left pane scrolls only vertically. With nScrollX 3 and nScrollUnitX 10 the origin
    // is 30 in another pane and 0 in this one.
    SetWindowOrg(dc, leftPane ? 0 : s->nScrollX * nScrollUnitX, s->nScrollY * nScrollUnitY);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectChartFont(dc, s->hwndChart, 3, line, 0);
    // Opaque text paints its own background, which lets the new cells cover the old ones without
    // an erase.
    SetBkMode(dc, OPAQUE);
    if (bHighlight) {
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
        bLineHighlighted = 1;
    } else {
        SetBkColor(dc, PaletteColour(s->nBackColor >= 0 && s->nBackColor <= 18 ? s->nBackColor : nColorWhite));
        if (nDevColors > 2) {
            const int own = GetSelectedLineColor();
            // The line's own colour comes first, then the chart's, then black. An own colour of -1
            // with a chart colour of 4 gives 4; a chart colour of 25 is out of range and gives
            // black.
            const int color = own >= 0 && own <= 18                                 ? own
                              : s->nLineTextColor >= 0 && s->nLineTextColor <= 18 ? s->nLineTextColor
                                                                                  : nColorBlack;
            SetTextColor(dc, PaletteColour(color));
            bLineHighlighted = 0;
        }
    }
    const HDC savedOut = hdcOut;
    hdcOut = dc;
    const DWORD extent = GetTextExtent(dc, "AAAA", 4);
    DrawLineColumnTexts(dc, line, extent, 1);
    hdcOut = savedOut;
    // The chart font must not stay selected in a DC that is being released.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(hwnd, dc);
}

int16_t CountBufferLines() {
    const size_t n = strnlen(szFieldBuf, kFieldBufSize);
    if (n < 1) return 1;
    int count = 1;
    for (size_t i = 0; i < n; ++i) {
        if (szFieldBuf[i] == '\r') {
            ++count;
            // The character after a CR is passed over unread, which makes CR LF and CR CR one
            // break each.
            ++i;
        }
    }
    const char last = szFieldBuf[n - 1];
    // A break at the very end opens no further line: "A", CR, LF, "B" gives 2, while "A", CR, LF
    // counts to 2 and returns 1.
    return static_cast<int16_t>(last == '\n' || last == '\r' ? count - 1 : count);
}
