/*
 * Turns mouse positions into selections on the chart and carries out commands on what was
 * selected. PaneX and PaneY map chart units to scrolled pane pixels, and the hit tests compare in
 * those pixels. Line and symbol hits are left in the chart's nSelKind, Select_LineNo and
 * nSelSymbol, which the moving and clearing routines read later, so the selection has to be set
 * before they run. SymbolAtPoint builds on NearestLineAtY: it needs a line before it can look for
 * a symbol.
 */
#include "chartwin/hit_tests.h"
#include "shell/legend_entry.h"
#include "shell/element_dialogs.h"
#include "shell/setup_dialogs.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "chartwin/panes.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/propagate.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/selection_targets.h"
#include "platform/clip.h"
#include "platform/gdi.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "render/page_decor.h"
#include "render/title_lines.h"
#include "shell/menu_state.h"

#include <cstdlib>
#include <vector>

namespace {

// Gives null while the chart is unlocked, even if lpSched still holds a pointer, so callers need
// to test only this result.
SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

HBRUSH hbrSymbolBox;
// True only for a brush made by CreateSolidBrush; a stock brush is not deleted.
bool symbolBoxBrushOwned = false;

// The lines a line command works on: the trusted list entries, else Select_LineNo.
std::vector<int> targetLines(const SCHED& s) {
    // Select_LineNo counts only while nSelLineLast is negative and the line lies within
    // 0..nLastLine.
    std::vector<int> lines = SelectedTargetLines(s);
    if (s.nSelLineLast < 0 && s.Select_LineNo >= 0 && s.Select_LineNo <= s.nLastLine) lines.push_back(s.Select_LineNo);
    return lines;
}

// Calls f with the symbol index, not the position on the line; positions without a symbol are
// skipped, so f can index the symbol blocks directly.
template <typename F> void forEachSymbol(SCHED& s, int line, F f) {
    if (line < 0 || line > s.nLineCapacity || !s.lpTaskLines) return;
    const int last = LastSymbolPosition(s.lpTaskLines[line]);
    for (int p = 0; p <= last; ++p) {
        const int32_t sym = SymbolAt(s, line, p);
        if (sym >= 0) f(sym);
    }
}

// Clears the links this symbol holds, with their styles; links that other symbols hold to it stay.
void clearHorz(SCHED& s, int32_t sym) {
    SYM2& b = s.lpSym2[sym];
    b.nNextSym = b.nNextStyle = b.nNextSym2 = b.nNextStyle2 = -1;
}

void clearVert(SCHED& s, int32_t sym) {
    TaskLinkRef links[kLinksPerSymbol];
    SymbolLinks(s, sym, links);
    // SymbolLinks hands back pointers, so writing through them clears the links themselves and not
    // just the local array.
    for (TaskLinkRef& l : links) *l.line = *l.pos = -1;
}

} // namespace

// Scroll is kept in units and turned into pixels here: nScrollX 3 with a unit of 8 takes 24 off
// the device x. Without a locked chart nothing is taken off.
int PaneX(int v) {
    const SCHED* s = chart();
    const int scroll = s ? s->nScrollX * nScrollUnitX : 0;
    return LogicalToDeviceX(static_cast<int16_t>(v)) - scroll;
}

int PaneY(int v) {
    const SCHED* s = chart();
    const int scroll = s ? s->nScrollY * nScrollUnitY : 0;
    return LogicalToDeviceY(static_cast<int16_t>(v)) - scroll;
}

int NearestLineAtY(int y, int) {
    SCHED* s = chart();
    if (!s) return 0;
    LockChartBlocks();
    // The old selection goes before the first test, so every miss below leaves nothing selected.
    s->nSelKind = s->nSelSymbol = s->Select_LineNo = -1;
    const int top = PaneY(s->nLinesTop), bottom = PaneY(s->nLinesBottom);
    if (y < top || y > bottom || !s->lpTaskLines) return 0;
    int best = -1, bestDistance = 9999;
    const int last = std::min<int>({s->nPageLastLine, s->nLastLine, s->nLineCapacity});
    for (int n = std::max<int>(s->nPageFirstLine, 0); n <= last; ++n) {
        const int d = std::abs(PaneY(s->lpTaskLines[n].nLineY) - y);
        // Strictly less, so a tie keeps the earlier line: with lines at 100 and 120, y 110 picks
        // the one at 100.
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    if (best < 0) return 0;
    const int16_t ly = s->lpTaskLines[best].nLineY;
    if (ly < 0) return 0;
    const int dy = PaneY(ly);
    // The nearest line can itself lie outside the visible band although y is inside it; that
    // counts as a miss.
    if (dy > bottom || dy < top) return 0;
    s->Select_LineNo = static_cast<int16_t>(best);
    s->nSelKind = SEL_LINE;
    return 1;
}

// Compares from year down to minute, and the first field that differs decides. Day 2 at 8:00
// passes against a start on day 1 at 9:00, because the hour is never reached. An exact match
// counts as on the start.
int IsSymbolOnOrAfterStart(int32_t sym) {
    SCHED* s = chart();
    if (!s || sym < 0 || sym > s->nLastSymbol || !s->lpSym1 || !s->lpSym3) return 0;
    const SYM1& a = s->lpSym1[sym];
    const int32_t minute = s->lpSym3[sym].lSymMinute;
    const int32_t mine[5] = {a.nSymYear, a.nSymMonth, a.nSymDay, a.nSymHour, minute};
    const int32_t start[5] = {s->dtStart.nYear, s->dtStart.nMonth, s->dtStart.nDay, s->nWorkStartHour,
                              s->nWorkStartMinute};
    for (int i = 0; i < 5; ++i)
        if (mine[i] != start[i]) return mine[i] < start[i] ? 0 : 1;
    return 1;
}

int SymbolAtPoint(int x, int y, int tolerance) {
    SCHED* s = chart();
    if (!s) return 0;
    LockChartBlocks();
    if (!s->bBlocksLocked || !s->lpTaskLines || !s->lpSymMap) {
        ShowMessageById(s->hwndChart, 51, kMessagePlain);
        return 0;
    }
    s->Select_LineNo = -1;
    if (!NearestLineAtY(y)) {
        s->nSelSymbol = -1;
        return 0;
    }
    // The line test has just set SEL_LINE. It is taken back so that a symbol miss does not read as
    // a line selection, while Select_LineNo keeps the line found.
    s->nSelKind = -1;
    s->nSelSymbol = -1;
    // The caller's tolerance holds only at a zoom not listed below. The listed ones use a width in
    // chart units that narrows as the zoom grows, and the objects tool uses its own at any zoom.
    int tol = tolerance;
    if (s->nTool == TOOL_OBJECTS) {
        tol = LogicalToDeviceX(300);
    } else {
        switch (s->nZoom) {
        case 0:
        case 50:
        case 75: tol = LogicalToDeviceX(150); break;
        case 100: tol = LogicalToDeviceX(50); break;
        case 200:
        case 400: tol = LogicalToDeviceX(25); break;
        default: break;
        }
    }
    const int line = s->Select_LineNo;
    const int last = LastSymbolPosition(s->lpTaskLines[line]);
    if (last < 0) return 0;
    // A zero denominator falls back to a scale of 1. The resulting left edge carries no scroll, so
    // it is compared with the unscrolled symbol x, while the distance uses PaneX because x is a
    // pane pixel.
    const double perUnit = s->lScaleDenX > 0 ? static_cast<double>(s->lScaleNumX) / s->lScaleDenX : 1.0;
    const int dateLeft = static_cast<int>(s->nDateLeft * perUnit);
    int best = -1, bestDistance = 9999;
    for (int p = 0; p <= last; ++p) {
        const int32_t sym = SymbolAt(*s, line, p);
        if (sym < 0) continue;
        const int16_t sx = s->lpSym2[sym].nSymX;
        const int d = std::abs(PaneX(sx) - x);
        if (d < bestDistance && LogicalToDeviceX(sx) >= dateLeft && IsSymbolOnOrAfterStart(sym)) {
            bestDistance = d;
            best = p;
        }
    }
    if (best < 0) return 0;
    const int32_t sym = SymbolAt(*s, line, best);
    // A distance equal to the tolerance still hits: with tol 12, 12 pixels select the symbol and
    // 13 do not.
    if (sym < 0 || line > s->nLastLine || s->lpSym1[sym].nSymMonth < 0 || bestDistance > tol) {
        s->nSelSymbol = -1;
        return 0;
    }
    // Stores the position on the line, not the symbol index; later users go back through SymbolAt.
    s->nSelSymbol = static_cast<int16_t>(best);
    s->nSelKind = SEL_SYMBOL;
    return 1;
}

// The areas are tried in a fixed order and the first that takes the click ends the search with 1,
// so the order settles any overlap. A result of 0 means that none took it.
int FixedAreaClick(HWND hwnd, UINT msg) {
    SCHED* s = chart();
    if (!s) return 0;
    const int x = ptMouse.x, y = ptMouse.y;
    // A click inside the legend that LegendEntryClick declines falls through to the other areas.
    if (PaneY(s->nLegendTop) < y && y < PaneY(s->nLegendBottom) && s->dLegendHeight > 0.01 &&
        LegendEntryClick(hwnd, x, y, msg))
        return 1;
    const int sy = s->nScrollY * nScrollUnitY;
    for (int i = 0; i < 3; ++i) {
        if (y <= s->aTitleLineY[i] - sy && LogicalToDeviceX(4000) < x && x < LogicalToDeviceX(5000)) {
            s->nSelKind = SEL_TITLE1;
            TitleLine1Click(hwnd, msg);
            return 1;
        }
    }
    if (y < PaneY(s->nHeadTop) && x > s->nAsOfTextLeft && y < s->nAsOfTextTop) {
        AsOfDateClick(hwnd, msg);
        return 1;
    }
    // The left pane has headings to hit only while the chart is frozen; the right-hand columns are
    // tested in the main pane alone.
    const bool headingPane = hwnd == s->hwndMainPane || (s->bFrozen && hwnd == s->hwndLeftPane);
    if (headingPane && PaneY(s->nHeadTop) < y && y < PaneY(s->nLinesTop)) {
        for (int side = 0; side < 2; ++side) {
            if (side == 1 && hwnd != s->hwndMainPane) break;
            const auto& lefts = side == 0 ? s->nColLeftX : s->nRColLeftX;
            const auto& rights = side == 0 ? s->nColRightX : s->nRColRightX;
            for (int k = 0; k < 5; ++k) {
                if (PaneX(lefts[k]) < x && x < PaneX(rights[k])) {
                    s->nSelKind = SEL_COLHEADING;
                    nSelHeadSide = static_cast<int16_t>(side);
                    nSelHeadColumn = static_cast<int16_t>(k);
                    ColumnHeadingClick(k, msg, side, hwnd);
                    UpdateMenus();
                    return 1;
                }
            }
        }
    }
    if (hwnd == s->hwndMainPane) {
        // Each row starts where the one above ends. With the head top at 0 and bottoms at 20 and
        // 40, y 25 falls in the second row, while y 20 lies on the border and belongs to neither.
        int above = PaneY(s->nHeadTop);
        void (*rows[4])(HWND, UINT, int, int) = {DateHeadRow1Click, DateHeadRow2Click, DateHeadRow3Click,
                                                 DateHeadRow4Click};
        for (int r = 0; r < 4; ++r) {
            const int bottom = PaneY(s->aHeadLevelBottom[r]);
            if (above < y && y < bottom) {
                rows[r](hwnd, msg, x, PaneX(s->nDateLeft));
                return 1;
            }
            above = bottom;
        }
    }
    return 0;
}

void MoveSelectedSymbolToDate() {
    SCHED* s = chart();
    if (!s) return;
    LockChartBlocks();
    const int32_t sym = SymbolAt(*s, s->Select_LineNo, s->nSelSymbol);
    if (sym < 0) return;
    SYM1& a = s->lpSym1[sym];
    SYM3& c = s->lpSym3[sym];
    // The old date, hour and minute are saved before the record is overwritten below.
    dtMoveFrom = DATEREC{a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymDayNo};
    nMoveFromHour = a.nSymHour;
    nMoveFromMinute = static_cast<int16_t>(c.lSymMinute & 0xFFFF);
    const DATEREC date = dtShared;
    a.nSymMonth = date.nMonth;
    a.nSymDay = date.nDay;
    a.nSymYear = date.nYear;
    a.lSymDayNo = DayNumberFromDate(&date);
    // The day number is kept in full and as its low 16 bits: 70000 is stored here as 4464.
    a.nSymDayNo = static_cast<int16_t>(a.lSymDayNo & 0xFFFF);
    // A chart without hours puts the symbol at 12, and one without minutes at minute 0, whatever
    // the shared values hold.
    a.nSymHour = s->bHourly ? nSharedHour : int16_t(12);
    c.lSymMinute = s->bMinutes ? static_cast<int32_t>(nSharedMinute) : 0;
}

void ClearSymbols() {
    SCHED* s = chart();
    if (!s) return;
    LockChartBlocks();
    if (!s->lpTaskLines) return;
    // Put back at the end, so the selected line is the same after the slots are reset.
    const int16_t keep = s->Select_LineNo;
    for (int line : targetLines(*s)) {
        if (line > s->nLineCapacity) continue;
        const int last = LastSymbolPosition(s->lpTaskLines[line]);
        for (int p = 0; p <= last; ++p) ResetSymbolSlot(line, p);
        // Set only after the slots are reset, since the loop's bound is read from this line
        // record.
        s->lpTaskLines[line].nLastSym = -1;
    }
    s->Select_LineNo = keep;
}

void ClearHorzConnections() {
    SCHED* s = chart();
    if (!s) return;
    LockChartBlocks();
    if (!s->lpTaskLines) return;
    // A line list comes first, then a single selected line, then a single symbol; with any other
    // selection nothing changes.
    if (s->nSelLineLast >= 0) {
        for (int line : SelectedTargetLines(*s)) forEachSymbol(*s, line, [&](int32_t sym) { clearHorz(*s, sym); });
    } else if (s->nSelKind == SEL_LINE) {
        forEachSymbol(*s, s->Select_LineNo, [&](int32_t sym) { clearHorz(*s, sym); });
    } else if (s->nSelKind == SEL_SYMBOL) {
        const int32_t sym = SymbolAt(*s, s->Select_LineNo, s->nSelSymbol);
        if (sym >= 0) clearHorz(*s, sym);
    }
}

void ClearVertConnections() {
    SCHED* s = chart();
    if (!s) return;
    LockChartBlocks();
    if (!s->lpTaskLines) return;
    // Here a selected symbol comes before the line list, the reverse of ClearHorzConnections.
    if (s->nSelKind == SEL_SYMBOL) {
        const int32_t sym = SymbolAt(*s, s->Select_LineNo, s->nSelSymbol);
        if (sym >= 0) clearVert(*s, sym);
        return;
    }
    for (int line : targetLines(*s)) forEachSymbol(*s, line, [&](int32_t sym) { clearVert(*s, sym); });
}

void CopyPaneBitmap(HWND hwnd) {
    if (!OpenClipboard(hwnd)) {
        MessageBeep(0);
        return;
    }
    EmptyClipboard();
    HDC dc = GetDC(hwnd);
    if (!dc) {
        CloseClipboard();
        return;
    }
    RECT r{};
    GetClientRect(hwnd, &r);
    HDC mem = CreateCompatibleDC(dc);
    // The bitmap is the window's kind, so the clipboard gets the client area in colour.
    HBITMAP bitmap = mem ? CreateCompatibleBitmap(dc, r.right - r.left, r.bottom - r.top) : HBITMAP{};
    if (bitmap) {
        const HBITMAP old = SelectObject(mem, bitmap);
        BitBlt(mem, 0, 0, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
        // The bitmap must be out of the memory DC before it is handed to the clipboard.
        SelectObject(mem, old);
    }
    if (mem) DeleteDC(mem);
    // Once the clipboard accepts the bitmap the system owns it, so it is not deleted here.
    if (bitmap) SetClipboardData(CF_BITMAP, bitmap);
    else MessageBeep(0);
    CloseClipboard();
    ReleaseDC(hwnd, dc);
}

int CreateSymbolBoxBrush() {
    SCHED* s = chart();
    if (!s) return 0;
    // Frees the previous brush first, so repeated calls do not leak one.
    DeleteSymbolBoxBrush();
    // A background colour outside 0..18 falls back to white.
    const int color = s->nBackColor >= 0 && s->nBackColor <= 18 ? s->nBackColor : nColorWhite;
    // Plotters and devices with fewer than 3 colours get the null brush, which leaves the box
    // unfilled.
    if (nDeviceTechnology == DT_PLOTTER || nDevColors < 3) {
        hbrSymbolBox = HBRUSH(GetStockObject(NULL_BRUSH));
        symbolBoxBrushOwned = false;
    } else {
        const uint32_t rgb = PaletteRGB(color);
        hbrSymbolBox = CreateSolidBrush(rgb);
        symbolBoxBrushOwned = true;
    }
    return hbrSymbolBox ? 1 : 0;
}

void DeleteSymbolBoxBrush() {
    if (hbrSymbolBox && symbolBoxBrushOwned) DeleteObject(hbrSymbolBox);
    // Handle and flag are reset together, so a second call finds nothing to delete.
    hbrSymbolBox = HBRUSH{};
    symbolBoxBrushOwned = false;
}

// Locks the chart itself instead of relying on the caller, and returns if that fails. The stored
// positions are zeroed along with the scroll bars, because PaneX and PaneY read the stored ones.
void ResetScroll() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    s.nScrollX = s.nScrollXRight = s.nScrollY = s.nScrollYSaved = 0;
    SetScrollXLeft(0);
    if (s.hwndMainPane) {
        SetScrollPos(s.hwndMainPane, SB_HORZ, 0, TRUE);
        SetScrollPos(s.hwndMainPane, SB_VERT, 0, TRUE);
    }
    if (s.hwndLeftPane) SetScrollPos(s.hwndLeftPane, SB_HORZ, 0, TRUE);
}

