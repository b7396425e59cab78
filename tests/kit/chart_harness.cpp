/*
 * Drives the running program through mouse, key and command input on one chart, and reads back its
 * state, pixels and cursor for comparison. Open writes a chart file, starts the program with it
 * and keeps the chart window in chart_, which the other methods work on. The pt functions turn
 * chart items into points through the pane mapping, so methods that change the view repaint before
 * they return. capture, diff and expectUndone compare named values, while referenceImage and
 * expectNoFeedback compare images.
 */
#include "tests/kit/chart_harness.h"
#include "render/invalidate.h"

#include "chartwin/chart_modes.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "chartwin/symbol_edit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/text_store.h"
#include "files/save_chart.h"
#include "platform/controls.h"
#include "platform/mdi.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/file_state.h"
#include "shell/status_bar.h"
#include "tests/kit/builder.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/snapshot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kit {

namespace {

// Writes a space after each value and drops the last one, so joined(1, 2) gives "1 2".
template <typename... T> std::string joined(const T&... v) {
    std::ostringstream os;
    ((os << v << ' '), ...);
    std::string s = os.str();
    if (!s.empty()) s.pop_back();
    return s;
}

} // namespace

// Returns -1 for images of different size, so a check against 0 fails for them as well.
int CountDifferentPixels(const Surface& a, const Surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

SymbolSpec ChartHarness::Dated(int month, int day, int year, int shape, int hour) {
    const DATEREC date{static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(year), 0};
    SymbolSpec spec;
    // The day number is derived from the date, so the two agree; the minute keeps its default of
    // 0.
    spec.dayNo = DayNumberFromDate(&date);
    spec.hour = hour;
    spec.shape = shape;
    spec.month = month;
    spec.day = day;
    spec.year = year;
    return spec;
}

void ChartHarness::SetUp() {
    ProgramTest::SetUp();
    nLineBandInvalidations = nLineRangeInvalidations = 0;
}

void ChartHarness::Open(const std::function<void(SCHED&)>& edit) {
    path_ = WriteChart("harness.kq4", [&](SCHED& s) {
        s.nZoom = 100;
        ChartBuilder().Lines(19);
        if (edit) edit(s);
    });
    // The screen gets its size before the program starts and creates its maximized windows.
    SetScreenSize(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(Start({path_}, SW_SHOWMAXIMIZED));
    // A failed ASSERT leaves Open at once, so front() is not called on an empty list.
    ASSERT_FALSE(Charts().empty());
    chart_ = Charts().front();
    SendMessage(hwndMDIClient, WM_MDIMAXIMIZE, chart_.id, 0);
    Pump();
    repaint();
}

SCHED& ChartHarness::S() { return Chart(chart_); }

HWND ChartHarness::mainPane() { return S().hwndMainPane; }

SIZE ChartHarness::mainPaneSize() {
    RECT r{};
    GetClientRect(mainPane(), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void ChartHarness::zoom(int percent) {
    // A percentage without a case of its own falls back to 100: zoom(100) and zoom(60) send the
    // same command. Zero stands for fit.
    UINT id = CMD_ZOOM100;
    switch (percent) {
    case 0: id = CMD_ZOOMFIT; break;
    case 50: id = CMD_ZOOM50; break;
    case 75: id = CMD_ZOOM75; break;
    case 200: id = CMD_ZOOM200; break;
    case 400: id = CMD_ZOOM400; break;
    default: break;
    }
    Command(id);
    repaint();
}

void ChartHarness::freeze(bool on) {
    // The command toggles, so it is sent only when the present state differs from the wanted one.
    if ((S().bFrozen != 0) != on) Command(CMD_FREEZE);
    repaint();
}

void ChartHarness::page(int n) {
    // Steps one page per key towards n. It stops at n, when a key no longer changes the page (n
    // lies beyond the last one, say), or after 500 keys.
    for (int guard = 0; guard < 500 && S().nCurPage != n; ++guard) {
        const int16_t before = S().nCurPage;
        key(S().nCurPage < n ? VK_NEXT : VK_PRIOR);
        if (S().nCurPage == before) break;
    }
    repaint();
}

void ChartHarness::scroll(int x, int y) {
    HWND p = mainPane();
    SendMessage(p, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM32(static_cast<uint32_t>(x), 0));
    // The horizontal scroll is handled completely before the vertical one is sent, so the second
    // starts from the view that the first left.
    Pump();
    SendMessage(p, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM32(static_cast<uint32_t>(y), 0));
    Pump();
    repaint();
}

// Sets the tool in the record instead of clicking in the toolbox. The two flags have to follow
// nTool: TOOL_OBJECTS sets only bObjectSelect, TOOL_TEXT only bFreeTextTool, and another tool
// clears both.
void ChartHarness::tool(int t) {
    SCHED& s = S();
    s.nTool = static_cast<int16_t>(t);
    s.bObjectSelect = t == TOOL_OBJECTS ? 1 : 0;
    s.bFreeTextTool = t == TOOL_TEXT ? 1 : 0;
    Pump();
}

void ChartHarness::repaint() {
    SCHED& s = S();
    // Panes that do not exist or are hidden are skipped, so the same loop serves frozen and
    // unfrozen charts.
    for (HWND p : {s.hwndMainPane, s.hwndLeftPane, s.hwndHeadPane, s.hwndCornerPane})
        if (p && IsWindow(p) && IsWindowVisible(p)) InvalidateRect(p, nullptr, TRUE);
    Pump();
    S();
    // The mapping of the main pane, whichever pane painted last.
    if (s.bFrozen) SendMessage(S().hwndMainPane, WM_PAINT, 0, 0);
    S();
}

void ChartHarness::resizeMainPane(int width, int height) {
    // The chart window is restored first, because a maximized window takes its size from its
    // parent.
    SendMessage(hwndMDIClient, WM_MDIRESTORE, chart_.id, 0);
    Pump();
    // Adds what the pane lacks to the window's size: with a pane 300 wide in a window 420 wide, a
    // wanted width of 350 makes the window 470. Further rounds correct the rest when the resize
    // has also changed the parts around the pane.
    for (int round = 0; round < 3; ++round) {
        const SIZE now = mainPaneSize();
        RECT w{};
        GetWindowRect(chart_, &w);
        MoveWindow(chart_, 0, 0, w.right - w.left + width - now.cx, w.bottom - w.top + height - now.cy, TRUE);
        Pump();
    }
    repaint();
}

POINT ChartHarness::ptChart(int x, int y) {
    S();
    return POINT{PaneX(x), PaneY(y)};
}

// Only the line is mapped; x is already a pane coordinate and passes through unchanged.
POINT ChartHarness::ptOnLine(int line, int x) {
    SCHED& s = S();
    LockChartBlocks();
    return POINT{x, PaneY(s.lpTaskLines[line].nLineY)};
}

// The position must hold a symbol, because its number is used directly as the index into lpSym2.
POINT ChartHarness::ptSymbol(int line, int pos) {
    SCHED& s = S();
    LockChartBlocks();
    const int32_t sym = s.lpSymMap[line].aSymbolNo[pos];
    return POINT{PaneX(s.lpSym2[sym].nSymX), PaneY(s.lpTaskLines[line].nLineY)};
}

// Takes the middle between the mapped edges, so the point lies inside the column at any zoom:
// edges at 100 and 180 give 140.
POINT ChartHarness::ptCell(int side, int index, int line) {
    SCHED& s = S();
    LockChartBlocks();
    const int l = side == 0 ? s.nColLeftX[index] : s.nRColLeftX[index];
    const int r = side == 0 ? s.nColRightX[index] : s.nRColRightX[index];
    return POINT{(PaneX(l) + PaneX(r)) / 2, PaneY(s.lpTaskLines[line].nLineY)};
}

POINT ChartHarness::ptFreeText(int i) {
    SCHED& s = S();
    // The free texts have a lock of their own, apart from LockChartBlocks.
    LockFreeTexts();
    const FREETEXTOBJ& t = s.lpFreeTexts[i];
    return POINT{(PaneX(t.nFTLeft) + PaneX(t.nFTRight)) / 2, (PaneY(t.nFTTop) + PaneY(t.nFTBottom)) / 2};
}

POINT ChartHarness::ptHeadingBand(int side, int index) {
    SCHED& s = S();
    const int l = side == 0 ? s.nColLeftX[index] : s.nRColLeftX[index];
    const int r = side == 0 ? s.nColRightX[index] : s.nRColRightX[index];
    // The 50 is taken off before mapping, so the distance above nLinesTop scales with the zoom.
    return POINT{(PaneX(l) + PaneX(r)) / 2, PaneY(s.nLinesTop - 50)};
}

POINT ChartHarness::ptColumnBorder(int side, int index) {
    SCHED& s = S();
    // Left columns are gripped at their right edge and right columns at their left edge, 2 pixels
    // inside the column. The offset is added after mapping and does not scale: a right edge at 200
    // gives 198, a left edge at 600 gives 602.
    const int x = side == 0 ? PaneX(s.nColRightX[index]) - 2 : PaneX(s.nRColLeftX[index]) + 2;
    return POINT{x, PaneY(s.nHeadTop) + 2};
}

POINT ChartHarness::ptMoveGrip(int side, int index) {
    SCHED& s = S();
    const int l = side == 0 ? s.nColLeftX[index] : s.nRColLeftX[index];
    const int r = side == 0 ? s.nColRightX[index] : s.nRColRightX[index];
    return POINT{(PaneX(l) + PaneX(r)) / 2, PaneY(s.nHeadTop)};
}

std::vector<ChartHarness::ColumnPlace> ChartHarness::columns() {
    SCHED& s = S();
    std::vector<ColumnPlace> out;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 5; ++i) {
            ColumnPlace p;
            p.width = side == 0 ? s.fLeftColWidth[i] : s.fRightColWidth[i];
            // One array holds both sides, left columns first: column 2 of side 1 is slot 1 * 5 + 2
            // = 7.
            p.heap = s.hColumnText[side * 5 + i].id;
            p.def = side == 0 ? s.aLeftCols[i] : s.aRightCols[i];
            p.cellAlign = side == 0 ? s.aLeftColCellAlign[i] : s.aRightColCellAlign[i];
            for (int line = 0; line <= s.nLastLine; ++line) {
                char text[400] = {};
                GetCellText(i, line, text, side);
                p.cells.emplace_back(text);
                // Locked and fetched anew for each line, so nothing here depends on the lock state
                // that GetCellText leaves.
                LockChartBlocks();
                const TASKLINE& t = S().lpTaskLines[line];
                p.lineAligns.push_back(side == 0 ? t.nLeftAlign[i] : t.nRightAlign[i]);
            }
            out.push_back(p);
        }
    return out;
}

POINT ChartHarness::ptTitle(int n) {
    SCHED& s = S();
    // The title positions do not include scrolling, so the scrolled distance in pixels is taken
    // off: 3 steps of 10 pixels move a title up by 30.
    const int sy = s.nScrollY * nScrollUnitY;
    const int bottom = s.aTitleLineY[static_cast<size_t>(n - 1)] - sy;
    const int above = n == 1 ? 0 : s.aTitleLineY[static_cast<size_t>(n - 2)] - sy;
    return POINT{LogicalToDeviceX(4500), std::max(above + 1, bottom - 1)};
}

POINT ChartHarness::ptPageNumber() {
    SCHED& s = S();
    return POINT{PaneX(s.nLeftMargin) + 2, PaneY(s.nHeadTop) - 2};
}

POINT ChartHarness::ptAsOf() {
    SCHED& s = S();
    // nAsOfTextLeft is used without PaneX, as a pane coordinate already, unlike nLeftMargin in
    // ptPageNumber.
    return POINT{s.nAsOfTextLeft + 2, PaneY(s.nHeadTop) - 2};
}

// Finds a date by trial: each pixel of the date area becomes the pointer position, and the
// program's own readout turns it into a date and time. The leftmost match wins, and -1 means none.
// A negative hour or minute matches any, so a date alone gives the first pixel of that day.
int ChartHarness::xOfDate(int month, int day, int year, int hour, int minute) {
    SCHED& s = S();
    const int from = PaneX(s.nDateLeft) + 1, to = PaneX(s.nDateRight);
    const int16_t saved = xDatePointer;
    int found = -1;
    for (int x = from; x <= to && found < 0; ++x) {
        xDatePointer = static_cast<int16_t>(x);
        ReadoutFromPointer();
        if (dtShared.nMonth == month && dtShared.nDay == day && dtShared.nYear == year &&
            (hour < 0 || nSharedHour == hour) && (minute < 0 || nSharedMinute == minute))
            found = x;
    }
    // Only the pointer position is put back; the shared date and time keep the last readout.
    xDatePointer = saved;
    return found;
}

HWND ChartHarness::pane(HWND given) { return given ? given : mainPane(); }

// While paints are held, input() only queues its mouse messages. Ending the hold pumps them
// together, so a test can have several moves handled without a paint requested in between.
void ChartHarness::holdPaints(bool hold) {
    hold_ = hold;
    if (!hold) {
        Pump();
        S();
    }
}

void ChartHarness::pump() {
    Pump();
    S();
}

void ChartHarness::input(UINT msg, POINT p, UINT keys, HWND target) {
    const HWND w = pane(target);
    // Remembered for release(), which lets go at this point, and for dragTo(), which starts from
    // it.
    last_ = p;
    if (hold_) {
        // Queued only: the window layer routes them at the next pump.
        POINT screen = p;
        ClientToScreen(w, &screen);
        if (msg == WM_LBUTTONDOWN) AdvanceClock(1000);
        // Only Shift and Ctrl are handed on, so MK_LBUTTON | MK_SHIFT is queued as MK_SHIFT. The
        // queue takes screen coordinates and no window.
        QueueMouseInput(msg, screen, keys & (MK_SHIFT | MK_CONTROL));
        return;
    }
    switch (msg) {
    case WM_LBUTTONDOWN:
        // Presses of their own are never taken for the second click of a double-click.
        AdvanceClock(1000);
        Press(w, p, keys);
        break;
    case WM_LBUTTONUP: Release(w, p, keys); break;
    case WM_MOUSEMOVE: Move(w, p, keys); break;
    default: break;
    }
    S();
}

void ChartHarness::press(POINT p, UINT keys, HWND target) { input(WM_LBUTTONDOWN, p, keys, target); }
void ChartHarness::release(UINT keys, HWND target) { input(WM_LBUTTONUP, last_, keys, target); }
void ChartHarness::releaseAt(POINT p, UINT keys, HWND target) { input(WM_LBUTTONUP, p, keys, target); }
void ChartHarness::click(POINT p, UINT keys, HWND target) {
    press(p, keys, target);
    release(keys, target);
}
void ChartHarness::dblclick(POINT p, UINT keys, HWND target) {
    last_ = p;
    // Time moves on first, so that an earlier click cannot pair with the first click of this
    // double-click.
    AdvanceClock(1000);
    DoubleClick(pane(target), p, keys);
    S();
}
void ChartHarness::rclick(POINT p, UINT keys, HWND target) {
    last_ = p;
    AdvanceClock(1000);
    Click(pane(target), p, keys, Button::Right);
    S();
}
void ChartHarness::mclick(POINT p, UINT keys, HWND target) {
    last_ = p;
    Click(pane(target), p, keys, Button::Middle);
    S();
}
void ChartHarness::moveTo(POINT p, UINT keys, HWND target) { input(WM_MOUSEMOVE, p, keys, target); }

void ChartHarness::dragTo(POINT to, int moves, UINT keys, HWND target) {
    // Copied before the loop, because each input() call overwrites last_.
    const POINT from = last_;
    // Equal steps that end exactly on the target: from x 10 to 40 in 3 moves gives 20, 30 and 40.
    // The button stays down, so the caller has to release it.
    for (int i = 1; i <= moves; ++i) {
        const POINT p{from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves};
        input(WM_MOUSEMOVE, p, keys | MK_LBUTTON, target);
    }
}

namespace {
// Gives a screen point on a scroll bar, halfway between the client edge and the window edge: a
// client edge at 300 and a window edge at 316 give 308. A hit other than HTVSCROLL is taken as the
// horizontal bar.
POINT framePoint(HWND pane, int hit) {
    RECT w{};
    GetWindowRect(pane, &w);
    RECT c{};
    GetClientRect(pane, &c);
    POINT origin{0, 0};
    ClientToScreen(pane, &origin);
    if (hit == HTVSCROLL) return POINT{origin.x + c.right + (w.right - origin.x - c.right) / 2, origin.y + 20};
    return POINT{origin.x + 20, origin.y + c.bottom + (w.bottom - origin.y - c.bottom) / 2};
}
} // namespace

void ChartHarness::ncMove(HWND target, int hit) {
    MoveScreen(framePoint(pane(target), hit), MK_LBUTTON);
    S();
}

void ChartHarness::ncRelease(HWND target, int hit) {
    ReleaseScreen(framePoint(pane(target), hit));
    S();
}

void ChartHarness::key(UINT vk, UINT modifiers) {
    Key(vk, modifiers);
    S();
}

ChartHarness::EditorView ChartHarness::editor() {
    SCHED& s = S();
    EditorView v;
    const HWND focus = GetFocus();
    // The focused window is used when it is one of the two cell edits, otherwise hwndCellEdit. If
    // that is no live window, the view is returned with just its handle filled in.
    v.hwnd = focus && (focus == s.hwndCellEdit2 || focus == s.hwndCellEdit) ? focus : s.hwndCellEdit;
    if (!v.hwnd || !IsWindow(v.hwnd)) return v;
    GetWindowRect(v.hwnd, &v.rect);
    // The corners are converted to the parent's client coordinates, so the rectangle can be
    // compared with points of the pane.
    POINT a{v.rect.left, v.rect.top}, b{v.rect.right, v.rect.bottom};
    ScreenToClient(GetParent(v.hwnd), &a);
    ScreenToClient(GetParent(v.hwnd), &b);
    v.rect = RECT{a.x, a.y, b.x, b.y};
    // The extra byte takes the terminator that GetWindowText writes; the string is then cut to the
    // number of characters copied.
    std::string t(static_cast<size_t>(GetWindowTextLength(v.hwnd)) + 1, '\0');
    t.resize(static_cast<size_t>(GetWindowText(v.hwnd, t.data(), static_cast<int>(t.size()))));
    v.text = t;
    // EM_GETSEL returns the start of the selection in the low word and its end in the high word;
    // the end is taken as the caret.
    v.caret = HIWORD(static_cast<DWORD>(SendMessage(v.hwnd, EM_GETSEL, 0, 0)));
    // The two low style bits hold the alignment: 0 left, 1 centre, 2 right.
    v.align = static_cast<int>(GetWindowLong(v.hwnd, GWL_STYLE) & 3);
    v.visible = IsWindowVisible(v.hwnd) != 0;
    return v;
}

void ChartHarness::type(const std::string& text) {
    TypeText(text);
    S();
}

ChartHarness::State ChartHarness::capture() {
    SCHED& s = S();
    State out;
    LockChartBlocks();
    for (const std::string& line : CaptureChart().lines) {
        // Splits at the first " =", so "nLastLine = 19" gives the name "nLastLine" and the value "
        // 19", space included. A line without it keeps an empty value.
        const size_t eq = line.find(" =");
        std::string name = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 2);
        // Symbols are known by line, position and content, never by number.
        if (name.size() >= 7 && name.compare(name.size() - 7, 7, " symbol") == 0) continue;
        out[name] = value;
    }
    S();
    out["selection kind"] = joined(s.nSelKind);
    out["selection line"] = joined(s.Select_LineNo);
    out["selection symbol"] = joined(s.nSelSymbol);
    std::string lines, syms;
    // nSelLineLast is the index of the last entry, so -1 gives an empty list. The cap at 49 limits
    // the list to 50 entries.
    for (int i = 0; i <= std::min<int>(s.nSelLineLast, 49); ++i) lines += joined(s.aSelLines[i]) + ";";
    for (int i = 0; i <= std::min<int>(s.nSelSymLast, 49); ++i)
        syms += joined(s.aSelSymLine[i], s.aSelSymIndex[i]) + ";";
    out["selected lines"] = lines;
    out["selected symbols"] = syms;
    out["selected column"] = joined(s.nSelColSide, s.nSelColIndex);
    out["selected objects"] = joined(s.nSelFreeText, s.nSelLineObj, s.nSelBoxObj, s.nSelCircleObj, s.nSelLegend);
    out["tool"] = joined(s.nTool, s.bObjectSelect, s.bFreeTextTool);
    out["toolbox"] = joined(s.nCurSymShape, s.nCurConnEntry, s.nCurConnStyle);
    out["pending connection"] = joined(bConnectNextSymbol, bLinkPending, bConnectorArmed, nConnectLine, nConnectSym);
    out["armed"] = joined(bSymbolDragArmed, bPasteArmed, bMouseDown);
    out["undo kind"] = joined(s.nUndoKind);
    const SymbolUndo u = ReadSymbolUndo(s);
    out["undo symbol"] = joined(u.line, u.sym1.nSymShape, u.sym1.nSymMonth, u.sym1.nSymDay, u.sym1.nSymYear,
                                u.sym1.lSymDayNo, u.sym2.nNextSym, u.sym2.nNextSym2, u.sym2.nLink1Line, u.sym2.nLink1Sym);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 5; ++i) {
            const COLUMNDEF& c = side == 0 ? s.aLeftCols[static_cast<size_t>(i)] : s.aRightCols[static_cast<size_t>(i)];
            const float width = side == 0 ? s.fLeftColWidth[static_cast<size_t>(i)] : s.fRightColWidth[static_cast<size_t>(i)];
            // strnlen stops at the end of each text field, so a text that fills its field needs no
            // terminator.
            out["column " + joined(side, i)] =
                joined(width, c.nColColor, c.nColFontSize, c.nColFontStyle, c.nColFontAttr, c.nColHeadAlign,
                       std::string(c.szColFont, strnlen(c.szColFont, sizeof c.szColFont)) + "|" +
                           std::string(c.szColHead1, strnlen(c.szColHead1, sizeof c.szColHead1)) + "|" +
                           std::string(c.szColHead2, strnlen(c.szColHead2, sizeof c.szColHead2)));
        }
    for (int e = 0; e < 16; ++e) {
        std::string row;
        for (const auto& field : s.aPaletteSym) row += joined(field[static_cast<size_t>(e)]) + " ";
        out["symbol palette " + joined(e)] = row + s.aPaletteSym.aMarkLetters[static_cast<size_t>(e)];
    }
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&s.aPaletteConn);
        std::string hex;
        // The cast makes the stream write a number instead of a character; the bytes come out in
        // decimal, 255 as "255,".
        for (size_t i = 0; i < sizeof s.aPaletteConn; ++i) hex += joined(int{bytes[i]}) + ",";
        out["connector palette"] = hex;
    }
    out["bModified"] = joined(s.bModified);
    out["view"] = joined(s.nZoom, s.bFrozen, s.nCurPage);
    return out;
}

// The first pass finds names that b lacks or holds with another value, the second those that only
// b has. The set returns them sorted and without repeats.
std::vector<std::string> ChartHarness::diff(const State& a, const State& b) {
    std::set<std::string> n;
    for (const auto& [k, v] : a) {
        auto it = b.find(k);
        if (it == b.end() || it->second != v) n.insert(k);
    }
    for (const auto& [k, v] : b)
        if (!a.count(k)) n.insert(k);
    return {n.begin(), n.end()};
}

// Sorts a list of expected names into the order that diff returns, so a test may write them in any
// order.
std::vector<std::string> ChartHarness::names(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

void ChartHarness::expectUndone(const State& before) {
    State after = capture();
    State b = before;
    // These values may differ after an undo, so they are erased from both sides. The caller's
    // state is left whole, since only its copy is changed.
    for (State* st : {&b, &after})
        for (const char* k : {"bModified", "undo kind", "undo symbol", "nLastSymbol", "sizes"}) st->erase(k);
    for (const std::string& name : diff(b, after))
        ADD_FAILURE() << name << ": before " << (b.count(name) ? b[name] : "<none>") << ", after Undo "
                      << (after.count(name) ? after[name] : "<none>");
}

SCHED& ChartHarness::saveAndReopen() {
    S();
    EXPECT_NE(0, SaveChart(chart_));
    Pump();
    Command(CMD_CLOSE);
    EXPECT_TRUE(Charts().empty());
    // The command takes no argument, so the path goes through the shared buffer and flag. Zeroing
    // the buffer and copying at most its size less one keeps the name terminated.
    std::memset(szPendingFile, 0, sizeof szPendingFile);
    std::strncpy(szPendingFile, path_.c_str(), sizeof szPendingFile - 1);
    bFileNamePending = 1;
    Command(CMD_OPENNAMEDFILE);
    EXPECT_FALSE(Charts().empty());
    // The reopened chart has a window of its own, so chart_ is replaced, and record references
    // obtained before the close must not be used. The list is tested again because EXPECT does not
    // leave the function.
    chart_ = Charts().empty() ? HWND{} : Charts().front();
    SendMessage(hwndMDIClient, WM_MDIMAXIMIZE, chart_.id, 0);
    Pump();
    repaint();
    return S();
}

Surface ChartHarness::printPage(int n) {
    // The chart stays on page n after printing.
    page(n);
    Surface printed = PrintPage(S());
    // The screen's mapping again for the targets.
    repaint();
    return printed;
}

// Returned by value, so an image taken before a repaint can be compared with one taken after it. A
// window without a surface gives an empty image.
Surface ChartHarness::pixels(HWND target) {
    const Surface* s = GetWindowSurface(pane(target));
    return s ? *s : Surface{};
}

// Repaints the whole pane with the cell editor's state hidden and returns the result, the picture
// the pane should have with no feedback drawn on it.
Surface ChartHarness::referenceImage(HWND target) {
    const HWND p = pane(target);
    SCHED& s = S();
    const int16_t keep = bKeepSelection, edit = s.bCellEdit;
    const HWND editPane = hwndEditPane;
    bKeepSelection = 1;
    s.bCellEdit = 0;
    hwndEditPane = HWND{};
    InvalidateRect(p, nullptr, TRUE);
    // Paints at once, while the changed globals are in force; a paint left for a later pump would
    // see the restored ones.
    UpdateWindow(p);
    bKeepSelection = keep;
    S().bCellEdit = edit;
    hwndEditPane = editPane;
    return pixels(p);
}

RECT ChartHarness::labelArea(int line, int pos) {
    const POINT p = ptSymbol(line, pos);
    // The box is 8h wide and 5h high, with more room below the line than above: h = 10 around
    // (100, 100) gives (60, 80)-(140, 130).
    const int h = LogicalToDeviceY(150);
    return RECT{p.x - 4 * h, p.y - 2 * h, p.x + 4 * h, p.y + 3 * h};
}

void ChartHarness::expectNoFeedback(HWND target, const std::vector<RECT>& except) {
    // The shown image has to be taken first, because referenceImage repaints the pane and would
    // wipe out the traces looked for.
    Surface before = pixels(target);
    Surface clean = referenceImage(target);
    for (const RECT& r : except) {
        // Painting the excepted areas in one colour in both images makes them compare equal.
        before.fill(r, 0xFF000000u);
        clean.fill(r, 0xFF000000u);
    }
    const int differ = CountDifferentPixels(before, clean);
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives (5, 7)-(6, 8).
    RECT box{1 << 20, 1 << 20, -1, -1};
    // Images of unequal size give -1 and skip this scan, which reads both with the same
    // coordinates, but they still fail the check below.
    if (differ > 0)
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != clean.pixel(x, y)) {
                    box.left = std::min<int>(box.left, x);
                    box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1);
                    box.bottom = std::max<int>(box.bottom, y + 1);
                }
    EXPECT_EQ(0, differ) << "a trace of feedback is left on the pane, within (" << box.left << ", " << box.top
                         << ")-(" << box.right << ", " << box.bottom << ")";
    // KORBO_HARNESS_PNG names a folder for the two images of a failed check.
    if (differ != 0 && std::getenv("KORBO_HARNESS_PNG")) {
        const std::string dir = std::getenv("KORBO_HARNESS_PNG");
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        WritePng(before, dir + "/" + test + "-shown");
        WritePng(clean, dir + "/" + test + "-painted");
    }
}

void ChartHarness::expectSame(const Surface& a, const Surface& b, const std::string& what) {
    EXPECT_EQ(0, CountDifferentPixels(a, b)) << what;
}

std::string ChartHarness::cursor() {
    const HCURSOR c = GetCursor();
    const ProgramState& p = theProgram;
    const std::pair<HCURSOR, const char*> known[] = {
        {p.hcurAddCur, "addcur"},       {p.hcurConCur, "concur"},     {p.hcurPasteC, "pastec"},
        {p.hcurPlace, "place"},         {p.hcurSelColumn, "selcolumn"}, {p.hcurColWidth, "colwidth"},
        {p.hcurColMove, "colmove"},     {p.hcurAddLin, "addlin"},     {p.hcurAddBox, "addbox"},
        {p.hcurAddCir, "addcir"},       {p.hcurCross, "cross"},       {p.hcurIBeam, "ibeam"},
        {hcurArrow, "arrow"},           {hcurWait, "wait"}};
    // The first match wins when two entries share a handle. Null handles are passed over, so a
    // cursor that is not loaded matches nothing.
    for (const auto& [h, name] : known)
        if (h && h == c) return name;
    return c ? "other" : "none";
}

} // namespace kit

namespace kit {

HWND ChartHarness::toolbox() { return S().hwndToolbox; }

// The buttons stand three to a row: tool 4 is the middle one of the second row, at (40, 36).
POINT ChartHarness::ptTool(int n) {
    static constexpr int kX[3] = {13, 40, 66};
    return POINT{kX[n % 3], n < 3 ? 12 : 36};
}

// Entries are 20 pixels square, four to a row, starting 48 pixels down; the 10 aims at the middle.
// Entry 6 is at (50, 78).
POINT ChartHarness::ptSymEntry(int e) { return POINT{20 * (e % 4) + 10, 48 + 20 * (e / 4) + 10}; }

// The connectors follow the symbol rows, entries 0 to 4 in the left column and the rest in the
// right. With 2 symbol rows, entry 6 is at (60, 118).
POINT ChartHarness::ptConnEntry(int e) {
    const int rows = std::clamp<int>(S().nToolboxSymRows, 1, 4);
    return POINT{e >= 5 ? 60 : 20, 48 + 20 * rows + 20 * (e % 5) + 10};
}

// The links stand in one row below the symbols and connectors, so both row counts move it. With 2
// symbol rows and 3 connector rows, entry 1 is at (30, 168).
POINT ChartHarness::ptLinkEntry(int e) {
    const SCHED& s = S();
    const int rows = std::clamp<int>(s.nToolboxSymRows, 1, 4) + std::clamp<int>(s.nToolboxConnRows, 1, 5);
    return POINT{20 * e + 10, 48 + 20 * rows + 20};
}

} // namespace kit
