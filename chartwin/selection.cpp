/*
 * Draws the feedback of the chart's selection onto the panes' window DCs and takes it off again,
 * with a repaint of the pane for the legend and heading rows. ClearSelection chooses the pane that
 * shows the current kind, loads that pane's scroll and geometry in the frozen view, and leaves the
 * restoring to RemoveSelectionHighlight, which branches on nSelKind and resets it last. The
 * selection lives in the current SCHED, so a loop over several lines or symbols loads each one
 * there before drawing it.
 */
#include "chartwin/selection.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_mouse.h"
#include "chartwin/drawobj_hit.h"
#include "chartwin/column_click.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "chartwin/page_geometry.h"
#include "chartwin/panes.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "platform/gdi.h"
#include "render/chart_mapping.h"
#include "render/fonts.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/page_decor.h"
#include "render/symbol_labels.h"
#include "render/text_colours.h"
#include "render/title_lines.h"
#include "shell/menu_state.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

bool shiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

// A window DC of the pane with its origin at the pane's scroll position.
HDC scrolledDC(HWND pane, const SCHED& s) {
    HDC dc = GetDC(pane);
    if (!dc) return dc;
    const bool left = pane == s.hwndLeftPane && s.bFrozen;
    // Moving the window origin lets callers draw in page positions: with nScrollX 3 and
    // nScrollUnitX 10 the origin is 30, so x 30 lands on the pane's left edge. The frozen left
    // pane ignores the horizontal scroll.
    SetWindowOrg(dc, left ? 0 : s.nScrollX * nScrollUnitX, s.nScrollY * nScrollUnitY);
    return dc;
}

void restoreLines(SCHED& s, HWND hwnd) {
    // The list of selected lines takes precedence over the single Select_LineNo. The helper below
    // sets Select_LineNo for each line because DrawSelectedLineCells is given only a pane; hwnd
    // matters only when the two frozen panes are not drawn.
    LockChartBlocks();
    auto redraw = [&](int16_t line) {
        s.Select_LineNo = line;
        if (s.bFrozen && s.hwndLeftPane) {
            // Each pane draws with its own scroll position and geometry.
            bLineHighlighted = 1;
            // The order is scroll offsets, save the geometry, draw, restore, so the left pane's
            // geometry does not carry over into the main pane's pass.
            SelectPaneScroll(s.hwndLeftPane);
            SavePageGeometry(s.hwndLeftPane);
            DrawSelectedLineCells(s.hwndLeftPane, 0);
            RestorePageGeometry();
            bLineHighlighted = 1;
            SelectPaneScroll(s.hwndMainPane);
            SavePageGeometry(s.hwndMainPane);
            DrawSelectedLineCells(s.hwndMainPane, 0);
            RestorePageGeometry();
        } else {
            DrawSelectedLineCells(hwnd, 0);
        }
    };
    if (s.nSelLineLast >= 0) {
        const int last = std::min<int>(s.nSelLineLast, 49);
        for (int i = 0; i <= last; ++i) {
            const int16_t line = s.aSelLines[i];
            if (line < 0 || line > s.nLastLine) continue;
            // Every listed line was drawn highlighted: each is drawn back.
            bLineHighlighted = 1;
            redraw(line);
        }
        bLineHighlighted = 0;
        s.Select_LineNo = -1;
        s.nSelLineLast = -1;
        s.nSelSymLast = -1;
    } else if (s.Select_LineNo >= 0 && s.Select_LineNo <= s.nLastLine) {
        redraw(s.Select_LineNo);
    }
}

void restoreSymbols(SCHED& s) {
    LockChartBlocks();
    if (s.nSelSymLast >= 0) {
        // DrawSymbolSelectionBox takes its symbol from these two fields and sets nSelSymbol to -1
        // after removing a box, so both are saved here and put back after the loop.
        const int16_t line = s.Select_LineNo, pos = s.nSelSymbol;
        std::array<ListedSymbol, 50> listed{};
        const int n = ListedSymbols(s, listed);
        for (int i = 0; i < n; ++i) {
            s.Select_LineNo = static_cast<int16_t>(listed[i].line);
            s.nSelSymbol = static_cast<int16_t>(listed[i].pos);
            DrawSymbolSelectionBox(s.hwndMainPane, 0);
        }
        s.Select_LineNo = line;
        s.nSelSymbol = pos;
        s.nSelLineLast = s.nSelSymLast = -1;
    } else {
        DrawSymbolSelectionBox(s.hwndMainPane, 0);
    }
}

void redrawHeadingRow(HWND pane, int16_t kind) {
    // The heading rows' own redraw belongs to the date-heading module; until then a
    // repaint of the pane restores the row.
    (void)kind;
    InvalidateRect(pane, nullptr, FALSE);
}

bool isUpperRow(int16_t k) {
    return k == SEL_HEADROW1 || k == SEL_HEADROW2 || k == SEL_HEADROW3 || k == SEL_HEADROW4;
}
// A range test, so it holds only while the four bottom-row codes stay consecutive and in this
// order.
bool isLowerRow(int16_t k) { return k >= SEL_BOTTOMROW1 && k <= SEL_BOTTOMROW4; }

} // namespace

SymbolBox SymbolBoxOf(const SCHED& s) {
    return SymbolBox{s.rcSelSymbol[0], s.rcSelSymbol[2], s.rcSelSymbol[1], s.rcSelSymbol[3]};
}

void SetSymbolBox(SCHED& s, const SymbolBox& b) {
    s.rcSelSymbol = {static_cast<int16_t>(b.left), static_cast<int16_t>(b.top), static_cast<int16_t>(b.right),
                     static_cast<int16_t>(b.bottom)};
}

bool ComputeSymbolBox(SCHED& s, SymbolBox* box) {
    LockChartBlocks();
    const int32_t sym = SymbolAt(s, s.Select_LineNo, s.nSelSymbol);
    if (sym < 0 || !s.lpSym2 || !s.lpTaskLines) return false;
    // The half side is 150 logical units in device Y times the symbol size, used across and down
    // alike, so the box is square in device units. If 150 units give 10 pixels and the size is
    // 1.5, h is 15, and a centre at x 200 gives 185 to 215.
    const double h = static_cast<double>(LogicalToDeviceY(150)) * s.dSymbolSize;
    const double cx = LogicalToDeviceX(s.lpSym2[sym].nSymX2);
    const double cy = LogicalToDeviceY(s.lpTaskLines[s.Select_LineNo].nLineY2);
    // Fractions are cut toward zero and the range is held to 16 bits, because SetSymbolBox stores
    // the edges as int16_t.
    auto word = [](double v) { return static_cast<int>(std::clamp(std::trunc(v), -32768.0, 32767.0)); };
    *box = SymbolBox{word(cx - h), word(cx + h), word(cy - h), word(cy + h)};
    return true;
}

int ListedSymbols(const SCHED& s, std::array<ListedSymbol, 50>& out) {
    int n = 0;
    // An empty list has nSelSymLast -1, so the loop does not run and 0 is returned. Skipped
    // entries leave no gap in out, while index still tells an entry's place in the original list.
    const int last = std::min<int>(s.nSelSymLast, 49);
    for (int i = 0; i <= last; ++i) {
        const int line = s.aSelSymLine[i], pos = s.aSelSymIndex[i];
        if (line < 0 || line > s.nLastLine || line > s.nLineCapacity || !s.lpTaskLines) continue;
        if (pos < 0 || pos > LastSymbolPosition(s.lpTaskLines[line])) continue;
        out[n++] = ListedSymbol{i, line, pos};
    }
    return n;
}

void ClearSelection() {
    LockCurrentChart();
    SCHED* s = chart();
    if (!s) {
        UpdateMenus();
        return;
    }
    if (!s->bFrozen) {
        if (s->nSelKind == SEL_LINE && !bLineHighlighted) return;
        if (s->hwndMainPane) RemoveSelectionHighlight(s->hwndMainPane);
        else s->nSelKind = -1;
    } else {
        // Restoring in another pane changes the shared scroll offsets and layout, so the pane in
        // use before is remembered and set up again below.
        const HWND current = hwndCurrentPane;
        const int16_t k = s->nSelKind;
        HWND pane{};
        if (k == SEL_COLHEADING) pane = s->hwndCornerPane;
        else if (k == SEL_LINE) pane = theMouse.hwndLineSelPane ? theMouse.hwndLineSelPane : s->hwndMainPane;
        else if (k == SEL_SYMBOL) pane = s->hwndMainPane;
        else if (isUpperRow(k)) pane = s->hwndHeadPane;
        if (pane) {
            SelectPaneScroll(pane);
            SavePageGeometry(pane);
            PrepareFrozenPane(pane);
            RemoveSelectionHighlight(pane);
            RestorePageGeometry();
            if (current) {
                SelectPaneScroll(current);
                PrepareFrozenPane(current);
            }
        }
    }
    UpdateMenus();
}

void RemoveSelectionHighlight(HWND hwnd) {
    SCHED* s = chart();
    if (!s) return;
    const bool shift = shiftHeld();
    const int16_t k = s->nSelKind;
    if (k == SEL_LINE && !shift) restoreLines(*s, hwnd);
    if (k == SEL_SYMBOL && !shift) restoreSymbols(*s);
    if (!s->bFrozen) {
        switch (k) {
        case SEL_LEGEND: InvalidateRect(hwnd, nullptr, FALSE); break;
        case SEL_TITLE1: DrawTitleLine1(hwnd, 0); break;
        case SEL_TITLE2: DrawTitleLine2(hwnd, 0); break;
        case SEL_TITLE3: DrawTitleLine3(hwnd, 0); break;
        case SEL_PAGENUMBER: HighlightPageNumber(hwnd, 0); break;
        case SEL_ASOFDATE: HighlightAsOfDate(hwnd, 0); break;
        default:
            if (isLowerRow(k)) redrawHeadingRow(hwnd, k);
            break;
        }
    }
    if (isUpperRow(k)) redrawHeadingRow(s->bFrozen && s->hwndHeadPane ? s->hwndHeadPane : hwnd, k);
    if (k == SEL_COLHEADING && nSelHeadColumn >= 0 && nSelHeadColumn <= 4 && (nSelHeadSide == 0 || nSelHeadSide == 1)) {
        const HWND pane = s->bFrozen && nSelHeadSide == 0 && s->hwndCornerPane ? s->hwndCornerPane : hwnd;
        RedrawColumnHeading(pane, 0, nSelHeadColumn, nSelHeadSide);
    }
    // Drawn objects are handled whatever nSelKind is. A non-negative index names a selected
    // object, and the kind passed on is 1 for a line, 2 for a box and 3 for a circle.
    int16_t* objects[3] = {&s->nSelLineObj, &s->nSelBoxObj, &s->nSelCircleObj};
    for (int i = 0; i < 3; ++i) {
        if (*objects[i] >= 0) HideObjectHandles(i + 1, *objects[i], s->hwndMainPane);
        *objects[i] = -1;
    }
    if (k == SEL_COLUMN) InvertColumnBody(s->hwndMainPane, s->nSelColSide, s->nSelColIndex);
    nSelPicture = -1;
    s->nSelKind = -1;
}

void DrawSymbolSelectionBox(HWND hwnd, int bDraw) {
    SCHED* s = chart();
    if (!s || !hwnd) return;
    if (s->Select_LineNo < s->nPageFirstLine || s->Select_LineNo > s->nPageLastLine || s->nSelSymbol < 0) return;
    // bSymSelBoxShown is one flag for all boxes, and removing the first box clears it. The early
    // return therefore applies only to a list of exactly one symbol; with more, the later removals
    // in restoreSymbols must still go ahead.
    if (!bDraw && !bSymSelBoxShown && s->nSelSymLast == 0) return;
    SymbolBox box{};
    if (!ComputeSymbolBox(*s, &box)) {
        s->nSelSymbol = -1;
        return;
    }
    HDC dc = scrolledDC(hwnd, *s);
    if (!dc) return;
    // DrawSymbolWithLabels is given no DC, so hdcOut is pointed at this one until the drawing is
    // done.
    const HDC savedOut = hdcOut;
    hdcOut = dc;
    CreateSymbolBoxBrush();
    SetSymbolBox(*s, box);
    const HPEN oldPen = SelectObject(dc, HPEN(GetStockObject(BLACK_PEN)));
    // R2_NOT inverts the pixels, so a second pass over the same outline brings the old picture
    // back. LineTo leaves out its end point, so the closed path inverts each corner once.
    SetROP2(dc, R2_NOT);
    MoveToEx(dc, box.left, box.top, nullptr);
    LineTo(dc, box.right, box.top);
    LineTo(dc, box.right, box.bottom);
    LineTo(dc, box.left, box.bottom);
    LineTo(dc, box.left, box.top);
    SetROP2(dc, R2_COPYPEN);
    const int16_t line = s->Select_LineNo, pos = s->nSelSymbol;
    if (bDraw) {
        bSymSelBoxShown = 1;
        DrawSymbolWithLabels(line, pos, 1);
        bStatusShowsSymbol = 1;
        ShowMouseDateInStatus();
    } else {
        bSymSelBoxShown = 0;
        DrawSymbolWithLabels(line, pos, 2);
        s->nSelSymbol = -1;
    }
    SelectObject(dc, oldPen);
    // Stock objects are selected before the box brush is deleted, since GDI does not delete an
    // object still selected into a DC.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, HBRUSH(GetStockObject(WHITE_BRUSH)));
    hdcOut = savedOut;
    ReleaseDC(hwnd, dc);
    DeleteSymbolBoxBrush();
}

namespace {

// The header text drawn on a pane's DC, highlighted or in its own colour on the chart
// background.
void drawHeader(HWND hwnd, int fontKind, int color, const std::string& text, int x, int align, int bHighlight) {
    SCHED& s = *lpSched;
    HDC dc = scrolledDC(hwnd, s);
    if (!dc) return;
    const HDC savedOut = hdcOut;
    hdcOut = dc;
    SelectChartFont(dc, s.hwndChart, fontKind, 0, 0);
    // Opaque text fills its own background, so the plain version covers the highlighted one and
    // the reverse.
    SetBkMode(dc, OPAQUE);
    if (bHighlight) {
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        SetBkColor(dc, PaletteColour(s.nBackColor >= 0 && s.nBackColor <= 18 ? s.nBackColor : nColorWhite));
        SetTextColor(dc, PaletteColour(color >= 0 && color <= 18 ? color : nColorBlack));
    }
    const DWORD extent = GetTextExtent(dc, text.c_str(), static_cast<int>(text.size()));
    // The text stands above the heading's top by its own height, held in the extent's high word,
    // plus a gap of 50 logical units: a heading at 120, a height of 16 and a gap of 4 give 100.
    const int top = LogicalToDeviceY(s.nHeadTop) - HIWORD(extent) - LogicalToDeviceY(50);
    DrawTextAligned(dc, text.c_str(), x, top, extent, align);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    hdcOut = savedOut;
    ReleaseDC(hwnd, dc);
}

} // namespace

void HighlightPageNumber(HWND hwnd, int bHighlight) {
    SCHED* s = chart();
    if (!s || s->bFrozen || !s->bShowPageNumber || !hwnd) return;
    drawHeader(hwnd, 8, s->nPageFontColor, PageNumberText(*s), LogicalToDeviceX(s->nLeftMargin), 0, bHighlight);
}

void HighlightAsOfDate(HWND hwnd, int bHighlight) {
    SCHED* s = chart();
    if (!s || s->bFrozen || !s->bShowAsOfDate || !hwnd) return;
    // A negative month means no fixed as-of date, and today's date is used. dtShared has to be
    // filled before FormatDate, which takes no argument; its text is then read from szTextBuf.
    if (s->dtAsOf.nMonth <= -1) {
        const LOCALDATE today = GetLocalDate();
        dtShared = DATEREC{int16_t(today.month), int16_t(today.day), int16_t(today.year), 0};
    } else {
        dtShared = s->dtAsOf;
    }
    FormatDate();
    const std::string text(szTextBuf, strnlen(szTextBuf, sizeof szTextBuf));
    drawHeader(hwnd, 9, s->nAsOfFontColor, text, LogicalToDeviceX(static_cast<int16_t>(s->nRightMargin - 200)), 2,
               bHighlight);
}

int NeedsLineAreaRedraw() {
    SCHED* s = chart();
    if (!s) return 1;
    if (s->nLastLine < 0 || s->Select_LineNo < 0 || s->Select_LineNo > s->nLastLine) return 1;
    LockChartBlocks();
    if (s->bHideTaskLinks || !s->lpTaskLines || s->Select_LineNo > s->nLineCapacity) return 0;
    const TASKLINE& line = s->lpTaskLines[s->Select_LineNo];
    const int last = LastSymbolPosition(line);
    if (last < 0) return 0;
    // Outgoing links are looked for from the selected symbol to the end of its line: with symbol 2
    // selected and 5 the last, positions 2 to 5 are tested. Without a valid symbol the search
    // starts at 0.
    const int from = s->nSelSymbol < 0 || s->nSelSymbol > last ? 0 : s->nSelSymbol;
    for (int p = from; p <= last; ++p) {
        const int32_t sym = SymbolAt(*s, s->Select_LineNo, p);
        if (sym < 0) continue;
        TaskLinkRef links[kLinksPerSymbol];
        SymbolLinks(*s, sym, links);
        for (const TaskLinkRef& l : links)
            if (*l.line >= 0 && *l.pos >= 0) return 1;
    }
    // Then come incoming links: the symbols of the whole chart are searched for a link that ends
    // exactly at the selected line and position.
    const int lastLine = std::min<int>(s->nLastLine, s->nLineCapacity);
    for (int n = 0; n <= lastLine; ++n) {
        const int lp = LastSymbolPosition(s->lpTaskLines[n]);
        for (int p = 0; p <= lp; ++p) {
            const int32_t sym = SymbolAt(*s, n, p);
            if (sym < 0) continue;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(*s, sym, links);
            for (const TaskLinkRef& l : links)
                if (*l.line == s->Select_LineNo && *l.pos == s->nSelSymbol) return 1;
        }
    }
    return 0;
}

void EraseDragRectangle() {
    SCHED* s = chart();
    if (!s || nHitFreeText < 0) return;
    XorRect& r = theMouse.rcXor;
    if (!r.none() && s->hwndMainPane) {
        HDC dc = GetDC(s->hwndMainPane);
        if (dc) {
            SetROP2(dc, R2_NOT);
            const HBRUSH old = SelectObject(dc, HBRUSH(GetStockObject(NULL_BRUSH)));
            Rectangle(dc, r.x1, r.y1, r.x2, r.y2);
            SelectObject(dc, old);
            ReleaseDC(s->hwndMainPane, dc);
        }
    }
    // Forgetting the rectangle keeps a second call from inverting the outline once more, which
    // would make it visible again.
    r = XorRect{};
}
