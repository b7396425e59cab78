/*
 * Runs a small tool window laid out from the top as a 48-pixel strip of six buttons and rows of
 * symbol, connector and link entries. Painting, hit testing and invalidation each work out that
 * layout from symRows, connRows and linkRows, so a change of geometry has to be made in all three.
 * A press is sent to its band by height, stores the choice in the locked chart record, may apply
 * it to the selection and redraws the cells concerned. A press that goes on after a command or
 * dialog locks the chart again and fetches the record anew. Drags that pass over the window are
 * handed on to the main pane.
 */
#include "chartwin/toolbox.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/drawobj_dialogs.h"
#include "chartwin/mouse_state.h"
#include "chartwin/panes.h"
#include "chartwin/selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "platform/gdi.h"
#include "render/connectors.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/symbols.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"

#include <algorithm>
#include <cstring>

namespace {

// Height of a symbol or connector row; the link row is two of these high. Much of the drawing and
// hit testing below writes 20 and 48 as plain numbers, so changing these constants alone would
// pull the bands apart.
constexpr int kRow = 20;
constexpr int kStrip = 48;

// Shared by cell and glyph, and filled only between CreateToolboxPens and DeleteToolboxPens. The
// 1-pixel pens frame palette entries, the 2-pixel pens frame the tool buttons.
struct ToolboxPens {
    HBRUSH face;
    HPEN light1, light2, shade1, shade2;
};
ToolboxPens pens;

// The system colours are read anew for each drawing pass, so a changed colour scheme shows at the
// next paint. Each call needs its DeleteToolboxPens before the next one, or the earlier five
// handles are lost.
void CreateToolboxPens() {
    pens.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    pens.light1 = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    pens.light2 = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNHIGHLIGHT));
    pens.shade1 = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    pens.shade2 = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNSHADOW));
}

// GDI does not delete an object that is still selected into a DC, which is why cell and glyph put
// the previous pen or brush back before they return.
void DeleteToolboxPens() {
    DeleteObject(pens.face);
    DeleteObject(pens.light1);
    DeleteObject(pens.light2);
    DeleteObject(pens.shade1);
    DeleteObject(pens.shade2);
    pens = ToolboxPens{};
}

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// Row counts kept within what the toolbox can show, whatever the chart file held.
int symRows(const SCHED& s) { return std::clamp<int>(s.nToolboxSymRows, 1, 4); }
// The upper limit matches the entry numbering, which gives each column five numbers. A stored 0
// becomes 1 and a stored 9 becomes 5, so the connector band is never empty.
int connRows(const SCHED& s) { return std::clamp<int>(s.nToolboxConnRows, 1, 5); }
int linkRows(const SCHED& s) { return std::clamp<int>(s.nToolboxVConnRows, 0, 1); }

void line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void blackLine(HDC dc, int x1, int y1, int x2, int y2) {
    SelectChartPen(dc, PEN_THIN, nColorBlack);
    line(dc, x1, y1, x2, y2);
}

// A cell filled with the button face and framed raised or sunken: bottom-left up to
// top-left and across to top-right in one pen, down and back in the other.
void cell(HDC dc, RECT r, bool sunken, bool thick) {
    // FillRect leaves out the right and bottom edges, while the frame runs along r.right and
    // r.bottom themselves, so the cell reaches one line further than the fill on those sides.
    FillRect(dc, &r, pens.face);
    const HPEN light = thick ? pens.light2 : pens.light1;
    const HPEN shade = thick ? pens.shade2 : pens.shade1;
    const HPEN old = SelectObject(dc, sunken ? shade : light);
    MoveToEx(dc, r.left, r.bottom, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    // Changing the pen keeps the current position, so the second half of the frame goes on from
    // the top-right corner where the first half ended.
    SelectObject(dc, sunken ? light : shade);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
    SelectObject(dc, old);
}

// The 2-pixel black outline of a current entry.
void extraOutline(HDC dc, int left, int top, int right, int bottom) {
    // The pen belongs to this call. The old pen has to be selected again before DeleteObject can
    // release it.
    const HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    const HPEN old = SelectObject(dc, pen);
    const HBRUSH oldBrush = SelectObject(dc, HBRUSH(GetStockObject(NULL_BRUSH)));
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
    SelectObject(dc, oldBrush);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Indexed by tool number: 0 to 2 in the upper row, 3 to 5 in the lower. The gaps leave room for
// the separators DrawToolStrip draws at x 26 and 53 and at y 24.
constexpr RECT kButtons[6] = {{1, 1, 25, 23},  {28, 1, 52, 23},  {55, 1, 77, 23},
                              {1, 25, 25, 47}, {28, 25, 52, 47}, {55, 25, 77, 47}};

// The coordinates are those of the whole window, not of the button, so moving a rectangle in
// kButtons means moving its glyph here as well. d shifts the picture right and down, which
// together with the sunken cell makes a button look pressed.
void glyph(HDC dc, int tool, int d) {
    auto shifted = [d](std::initializer_list<POINT> pts, POINT* out) {
        int n = 0;
        for (POINT p : pts) out[n++] = POINT{p.x + d, p.y + d};
        return n;
    };
    // Twelve points are exactly what the outline of tool 0 takes; a longer outline needs a larger
    // array.
    POINT pts[12];
    switch (tool) {
    case 0:
    case 1: {
        const int n = tool == 0 ? shifted({{10, 4}, {14, 4}, {14, 8}, {18, 8}, {18, 12}, {14, 12}, {14, 16},
                                           {10, 16}, {10, 12}, {6, 12}, {6, 8}, {10, 8}},
                                          pts)
                                : shifted({{31, 2}, {41, 7}, {37, 8}, {44, 17}, {41, 19}, {34, 8}, {31, 12}}, pts);
        SelectChartPen(dc, PEN_THIN, nColorBlack);
        SelectChartBrush(dc, 10, nColorBlack);
        Polygon(dc, pts, n);
        break;
    }
    case 2: {
        // c is the middle of the letter T. In insert mode it moves from 65 to 67, and a
        // caret-shaped mark is drawn to its left between x 56 and 62.
        int c = 65;
        if (bInsertMode) {
            c = 67;
            SelectChartPen(dc, PEN_THIN, nColorBlack);
            MoveToEx(dc, 56 + d, 19 + d, nullptr);
            LineTo(dc, 59 + d, 14 + d);
            LineTo(dc, 62 + d, 20 + d);
        }
        SelectChartPen(dc, PEN_THICK, nColorBlack);
        line(dc, c + d, 16 + d, c + d, 4 + d);
        line(dc, c - 5 + d, 4 + d, c + 5 + d, 4 + d);
        break;
    }
    case 3: blackLine(dc, 5 + d, 28 + d, 18 + d, 43 + d); break;
    case 4:
    case 5: {
        SelectChartPen(dc, PEN_THIN, nColorBlack);
        // The inside is filled with the button face so that it blends into the cell. The old brush
        // must go back, because pens.face is deleted when the drawing pass ends.
        const HBRUSH old = SelectObject(dc, pens.face);
        if (tool == 4) Rectangle(dc, 30 + d, 28 + d, 47 + d, 43 + d);
        else Ellipse(dc, 57 + d, 28 + d, 72 + d, 43 + d);
        SelectObject(dc, old);
        break;
    }
    default: break;
    }
}

// Draws all six buttons when a and b are both -1, otherwise just the ones named. The chart must be
// locked and the toolbox pens created beforehand, since neither is tested here.
void DrawToolStrip(HDC dc, int a, int b) {
    const SCHED& s = *lpSched;
    const int current = s.nTool;
    for (int t = 0; t < 6; ++t) {
        // With a = 2 and b = -1 only button 2 passes, as no tool number equals -1.
        if (a != -1 || b != -1) {
            if (t != a && t != b) continue;
        }
        const RECT& r = kButtons[t];
        cell(dc, r, t == current, true);
        if (s.bToolboxExtra && t == current)
            extraOutline(dc, r.left, r.top + (t >= 3 ? 1 : 0), r.right, r.bottom);
    }
    blackLine(dc, 0, 24, 80, 24);
    blackLine(dc, 0, 48, 80, 48);
    blackLine(dc, 26, 0, 26, 48);
    blackLine(dc, 53, 0, 53, 48);
    // The glyphs come in a second pass, so they lie on top of both the cells and the separators.
    for (int t = 0; t < 6; ++t) {
        if ((a != -1 || b != -1) && t != a && t != b) continue;
        glyph(dc, t, t == current ? 1 : 0);
    }
}

// The entry's outline file name, made into a string of at most 12 characters.
void entryFileName(const SCHED& s, int e, char (&name)[13]) {
    // The copy takes 12 bytes and adds its own terminator, so the stored field needs no zero at
    // its end.
    std::memcpy(name, s.aPaletteSymFile[e], 12);
    name[12] = 0;
}

// Entries are numbered along the rows, four to a row, just as pressSymbols counts them. Row 2,
// column 1 is entry 9, with its cell from (21, 89) to (39, 107) and its symbol placed at (31, 99).
void DrawSymbolPalette(HDC dc) {
    SCHED& s = *lpSched;
    const int rows = symRows(s);
    static constexpr int kX[4] = {8, 31, 50, 69};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 4; ++c) {
            const int e = 4 * r + c;
            const bool cur = e == s.nCurSymShape;
            const RECT rc{c == 0 ? 0 : 20 * c + 1, 20 * r + 49, c == 3 ? 77 : 20 * c + 19, 20 * r + 67};
            cell(dc, rc, cur, false);
            if (cur && s.bToolboxExtra) extraOutline(dc, rc.left + 1, rc.top + 1, rc.right, rc.bottom);
            const int x = kX[c] + (cur ? 1 : 0), y = 59 + 20 * r + (cur ? 1 : 0);
            const PALETTESYM& p = s.aPaletteSym;
            const int shape = p.shape()[e];
            // Shape numbers above 50 are drawn with the outline file name stored for the entry;
            // the others need only their number.
            if (shape <= 50) {
                DrawSymbol(shape, dc, x, y, 0, -1, p.fillColor()[e], p.marking()[e], p.outlineColor()[e],
                           p.markLetterPos()[e], p.markColor()[e], p.fillPattern()[e], p.aMarkLetters[e],
                           s.aPaletteSymPlace.aShapeLinePattern()[e]);
            } else {
                char name[13];
                entryFileName(s, e, name);
                DrawNamedCustomSymbol(shape, dc, x, y, 0, -1, p.fillColor()[e], p.marking()[e],
                                      p.outlineColor()[e], p.markLetterPos()[e], p.markColor()[e],
                                      p.fillPattern()[e], p.aMarkLetters[e], name,
                                      s.aPaletteSymPlace.aShapeLinePattern()[e]);
            }
        }
    }
    for (int x : {20, 40, 60}) blackLine(dc, x, kStrip, x, kStrip + kRow * rows);
    blackLine(dc, 0, 68, 80, 68);
    // The line under the first row is drawn above in any case; this adds one under each further
    // row shown. Three rows give lines at 88 and 108.
    for (int r = 2; r <= 4; ++r)
        if (rows > r - 1) blackLine(dc, 0, 48 + 20 * r, 80, 48 + 20 * r);
}

// Entries are numbered down the columns, and the right column starts at 5 however many rows are
// shown. With three rows the visible entries are 0 to 2 and 5 to 7, so an entry keeps its number
// when the row count changes.
void DrawConnectorPalette(HDC dc) {
    SCHED& s = *lpSched;
    const int S = symRows(s), C = connRows(s);
    const PALETTECONN& p = s.aPaletteConn;
    for (int col = 0; col < 2; ++col) {
        for (int row = 0; row < C; ++row) {
            const int e = row + 5 * col;
            const bool cur = e == s.nCurConnEntry;
            // With two symbol rows, connector row 1 starts at 49 + 40 + 20 = 109, one pixel below
            // its separator.
            const int top = 49 + 20 * S + 20 * row;
            const RECT rc{col ? 41 : 0, top, col ? 77 : 39, top + 18};
            cell(dc, rc, cur, false);
            if (cur && s.bToolboxExtra) extraOutline(dc, rc.left + 1, rc.top + 1, rc.right, rc.bottom);
            const int d = cur ? 1 : 0;
            const int x1 = (col ? 49 : 9) + d, x2 = (col ? 71 : 31) + d, y = 56 + 20 * S + 20 * row + d;
            DrawHorzConnector(p.connType()[e], dc, 1.0, 1.0, x1, y, x2, 0.25, bUnscaledDrawing, 0, 0,
                              p.fillColor()[e], 0, p.fillPattern()[e], p.linePattern()[e], p.lineColor()[e]);
        }
    }
    // At most four lines are drawn. With five rows the lower edge of the last one is the top line
    // of DrawLinkPalette, when that band is shown.
    for (int row = 0; row < std::min(C, 4); ++row) blackLine(dc, 0, 68 + 20 * S + 20 * row, 80, 68 + 20 * S + 20 * row);
    blackLine(dc, 40, 48 + 20 * S, 40, 48 + 20 * (S + C));
    blackLine(dc, 0, 48 + 20 * S, 80, 48 + 20 * S);
}

// Draws a single row of four entries, 40 pixels high, directly below the connectors. The last cell
// ends at 77 instead of 79, as in the bands above.
void DrawLinkPalette(HDC dc) {
    SCHED& s = *lpSched;
    const int top = 48 + 20 * (symRows(s) + connRows(s));
    const PALETTEVCONN& p = s.aPaletteVConn;
    static constexpr int kRight[4] = {19, 39, 59, 77};
    for (int e = 0; e < 4; ++e) {
        const bool cur = e == s.nCurConnStyle;
        const RECT rc{e == 0 ? 0 : 20 * e + 1, top + 1, kRight[e], top + 39};
        cell(dc, rc, cur, false);
        if (cur && s.bToolboxExtra) extraOutline(dc, rc.left + 1, rc.top + 1, rc.right, rc.bottom);
        const int d = cur ? 1 : 0;
        const int y1 = top + 5 + d;
        DrawVertConnector(dc, 1.0, 1.0, 20 * e + 5 + d, y1, 20 * e + 15 + d, y1 + 30, 1.0, 1, p.linePattern()[e],
                          p.color()[e], p.shape()[e]);
    }
    blackLine(dc, 0, top, 80, top);
    for (int x : {20, 40, 60}) blackLine(dc, x, top, x, top + 40);
}

// The drawing functions read the global lpSched, so the chart that owns this toolbox is made
// current for the paint and the earlier one is locked again at the end. The owner is found two
// parents up: the pane, then the chart window.
void paint(HWND hwnd) {
    const HWND remembered = hwndCurrentChart;
    const HWND pane = GetParent(hwnd);
    const HWND own = pane ? GetParent(pane) : HWND{};
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when no chart can be locked. Without them the update region
    // would stay invalid and WM_PAINT would keep coming.
    const HDC dc = BeginPaint(hwnd, &ps);
    if (own && IsWindow(own)) {
        hwndCurrentChart = own;
        LockCurrentChart();
    }
    if (chart()) {
        const SCHED& s = *lpSched;
        CreateToolboxPens();
        const RECT u = ps.rcPaint;
        const int S = symRows(s), C = connRows(s);
        // The flag is saved because pressToolStrip holds it at 1 while a defaults dialog runs, and
        // a paint arriving then must not leave it cleared.
        const int16_t savedSample = bUnscaledDrawing;
        bUnscaledDrawing = 1;
        // The inner function lets the drawing stop early, while the flag is still restored and the
        // pens deleted after it.
        [&] {
            if (u.top < kStrip) {
                DrawToolStrip(dc, -1, -1);
                blackLine(dc, 0, 48, 80, 48);
            }
            if (u.bottom <= kStrip) return;
            // Bands above or below the update rectangle are skipped. With two symbol rows, an
            // update from y 90 to 110 leaves out the strip and the symbols and starts with the
            // connectors.
            if (u.top < kStrip + kRow * S) {
                DrawSymbolPalette(dc);
                blackLine(dc, 0, 48, 80, 48);
            }
            if (u.bottom < kStrip + kRow * S) return;
            if (u.top < kStrip + kRow * (S + C)) DrawConnectorPalette(dc);
            if (linkRows(s) >= 1) DrawLinkPalette(dc);
        }();
        bUnscaledDrawing = savedSample ? savedSample : 0;
        DeleteToolboxPens();
    }
    EndPaint(hwnd, &ps);
    if (remembered != hwndCurrentChart && remembered && IsWindow(remembered)) {
        hwndCurrentChart = remembered;
        LockCurrentChart();
    }
}

// The tool strip's buttons a and b redrawn on a window DC of the toolbox.
void redrawButtons(HWND hwnd, int a, int b) {
    // Draws straight to the window instead of waiting for WM_PAINT. The chart must be locked,
    // because DrawToolStrip reads lpSched without a test.
    const HDC dc = GetDC(hwnd);
    CreateToolboxPens();
    DrawToolStrip(dc, a, b == a ? -1 : b);
    DeleteToolboxPens();
    ReleaseDC(hwnd, dc);
}

// The value -1 in line, symbol and kind means that nothing is selected. Call this before
// ApplyToolMode, which sets bFreeTextTool again when the text tool was chosen.
void clearForTool(SCHED& s) {
    ClearSelection();
    s.Select_LineNo = s.nSelSymbol = s.nSelKind = -1;
    s.bFreeTextTool = 0;
}

// Tells whether a drag is under way whose mouse messages belong to the main pane although the
// pointer is over the toolbox. One nonzero element in a rubber array is enough.
bool dragInProgress(const SCHED& s, bool buttonUp) {
    if (s.bSymbolDrag) return true;
    for (int16_t f : s.nRubberLine)
        if (f) return true;
    for (int16_t f : s.nRubberBox)
        if (f) return true;
    for (int16_t f : s.nRubberCircle)
        if (f) return true;
    if (s.bColMoveDrag || s.bColWidthDrag) return true;
    // A selected free text counts only for the release of the button, and only when its index lies
    // within the texts in use.
    return buttonUp && s.nSelFreeText >= 0 && s.nSelFreeText <= s.nFreeTextLast;
}

LRESULT forward(HWND hwnd, SCHED& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT p = MAKEPOINT(lParam);
    // Non-client messages carry screen coordinates, client messages carry client coordinates;
    // after this step both are relative to the toolbox's client area.
    if (msg == WM_NCMOUSEMOVE || msg == WM_NCLBUTTONUP) ScreenToClient(hwnd, &p);
    // Adds the recorded window corner and the caption height to reach the pane's coordinates. With
    // the toolbox at (200, 100) and a 20-pixel caption, point (10, 30) becomes (210, 150).
    const int x = p.x + s.nToolboxX, y = p.y + s.nToolboxY + GetSystemMetrics(SM_CYCAPTION);
    const UINT out = msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : WM_LBUTTONUP;
    SendMessage(s.hwndMainPane, out, wParam, MAKELPARAM(x, y));
    return 0;
}

void invalidate(HWND hwnd, int left, int top, int right, int bottom) {
    const RECT r{left, top, right, bottom};
    InvalidateRect(hwnd, &r, TRUE);
}

void pressToolStrip(HWND hwnd, SCHED& s, int x, int y, bool dbl) {
    EndInPlaceEdit();
    clearForTool(s);
    const int old = s.nTool;
    // Point (60, 30) gives 60 / 26 = 2 plus 3 for the lower row, so tool 5. The clamp keeps x from
    // 78 on in the third column.
    int t = std::clamp(x / 26, 0, 2) + (y > 24 ? 3 : 0);
    s.nTool = static_cast<int16_t>(t);
    ApplyToolMode();
    if (t >= TOOL_LINE) {
        if (dbl) {
            int16_t& flag = t == TOOL_LINE ? bLineDefaultsDlg : t == TOOL_BOX ? bBoxDefaultsDlg : bCircleDefaultsDlg;
            flag = 1;
            bUnscaledDrawing = 1;
            const int result = RunObjectDefaultsDialog(t, hwnd);
            bUnscaledDrawing = 0;
            flag = 0;
            // Once the dialog has run, the chart is locked again and marked as modified through
            // lpSched, not through s, which was bound before the dialog opened.
            LockCurrentChart();
            if (result == 1 && chart()) lpSched->bModified = 1;
        }
        // Relies on the status modes for line, box and circle following one another in the order
        // of the tools.
        nStatusMode = static_cast<int16_t>(kStatusLineSample + (t - TOOL_LINE));
        if (hwndStatusBar) InvalidateRect(hwndStatusBar, nullptr, TRUE);
    }
    if (chart()) redrawButtons(hwnd, t, old == t ? -1 : old);
}

void pressSymbols(HWND hwnd, SCHED& s, int x, int y, bool dbl, int shift, int oldEntry) {
    // The limits are the separators at 68, 88 and 108. Point (45, 95) falls in row 2, column 2,
    // which is entry 10. The caller has already limited y to the rows shown.
    const int row = y > 108 ? 3 : y > 88 ? 2 : y > 68 ? 1 : 0;
    const int col = x < 20 ? 0 : x < 40 ? 1 : x < 60 ? 2 : 3;
    s.nCurSymShape = static_cast<int16_t>(4 * row + col);
    if (dbl) {
        bSymbolDragArmed = 0;
        s.bSymbolDrag = 0;
        SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLOPTIONS, 0);
        return;
    }
    // With a symbol selected, the press acts on the chart too: the select tool starts a
    // connection, the objects tool gives the new shape to the selected symbols.
    if (s.nSelKind == SEL_SYMBOL) {
        if (s.nTool == TOOL_SELECT) SendMessage(hwndFrame, WM_COMMAND, CMD_STARTCONNECTION, 0);
        else if (s.nTool == TOOL_OBJECTS) {
            LockChartBlocks();
            ApplyPaletteToSelection(s.nCurSymShape, 1, shift);
            UnlockChartBlocks();
        }
    }
    LockCurrentChart();
    SCHED* c = chart();
    if (!c) return;
    // The cell that was current before is redrawn raised. Its number comes from the chart record,
    // so it is limited to the 16 entries; entry 6 gives the square from (40, 68) to (60, 88).
    const int old = std::clamp(oldEntry, 0, 15);
    invalidate(hwnd, 20 * (old % 4), 48 + 20 * (old / 4), 20 * (old % 4) + 20, 68 + 20 * (old / 4));
    if (c->nTool >= TOOL_TEXT) {
        EndInPlaceEdit();
        const int oldTool = c->nTool;
        c->nTool = TOOL_SELECT;
        ApplyToolMode();
        redrawButtons(hwnd, 0, oldTool);
    }
    const int e = c->nCurSymShape;
    invalidate(hwnd, 20 * (e % 4), 48 + 20 * (e / 4), 20 * (e % 4) + 20, 68 + 20 * (e / 4));
}

void pressConnectors(HWND hwnd, SCHED& s, int x, int y, bool dbl, int shift) {
    const int S = symRows(s), C = connRows(s);
    bConnectorArmed = 1;
    // The selected symbol is noted before anything else happens, because ApplyPaletteToSelection
    // sets these fields to -1.
    nConnectLine = s.Select_LineNo;
    nConnectSym = s.nSelSymbol;
    // The flag is set only with the select tool and a symbol that lies before the last position on
    // its line. The line number is checked before it is used as an index.
    if (s.nSelSymbol >= 0 && s.Select_LineNo >= 0 && s.Select_LineNo <= s.nLastLine && s.lpTaskLines &&
        s.nSelSymbol < LastSymbolPosition(s.lpTaskLines[s.Select_LineNo]) && s.nTool == TOOL_SELECT)
        bConnectNextSymbol = 1;
    // With two symbol rows, point (50, 130) gives (130 - 88) / 20 = 2, plus 5 for the right
    // column, so entry 7.
    const int entry = std::clamp((y - 48 - 20 * S) / 20, 0, 4) + (x > 40 ? 5 : 0);
    if (dbl) {
        bConnectNextSymbol = 0;
        s.nCurConnEntry = static_cast<int16_t>(entry);
        SendMessage(hwndFrame, WM_COMMAND, CMD_CONNECTOROPTIONS, 0);
    } else if (s.nSelKind == SEL_SYMBOL) {
        if (s.nTool == TOOL_SELECT) SendMessage(hwndFrame, WM_COMMAND, CMD_STARTCONNECTION, 0);
        else if (s.nTool == TOOL_OBJECTS) {
            LockChartBlocks();
            ApplyPaletteToSelection(entry, 2, shift);
            UnlockChartBlocks();
        }
    }
    LockCurrentChart();
    SCHED* c = chart();
    if (!c) return;
    c->nCurConnEntry = static_cast<int16_t>(entry);
    // The whole band is redrawn, as the previous entry is not kept and may be any cell in it.
    invalidate(hwnd, 0, 48 + 20 * S, 80, 48 + 20 * (S + C));
}

void pressLinks(HWND hwnd, SCHED& s, int x, bool dbl, int shift) {
    const int top = 48 + 20 * (symRows(s) + connRows(s));
    nConnectLine = s.Select_LineNo;
    nConnectSym = s.nSelSymbol;
    const int entry = std::clamp(x / 20, 0, 3);
    s.nCurConnStyle = static_cast<int16_t>(entry);
    if (dbl) {
        bConnectNextSymbol = 0;
        SendMessage(hwndFrame, WM_COMMAND, CMD_VERTCONNECTOROPTIONS, 0);
    }
    LockCurrentChart();
    SCHED* c = chart();
    if (!c) return;
    // Must come before the style is applied below, since that call clears nSelSymbol.
    if (c->nSelSymbol >= 0) bConnectNextSymbol = bLinkPending = 1;
    if (c->nSelKind == SEL_SYMBOL && c->nTool == TOOL_OBJECTS) {
        LockChartBlocks();
        ApplyPaletteToSelection(entry, 3, shift);
        UnlockChartBlocks();
    }
    invalidate(hwnd, 0, top, 80, top + 40);
}

void press(HWND hwnd, SCHED& s, LPARAM lParam, bool dbl) {
    // Flags left by an earlier press are dropped first; the branch that handles this press sets
    // its own again.
    bConnectNextSymbol = bConnectorArmed = bLinkPending = 0;
    const int shift = GetKeyState(VK_SHIFT);
    // Kept now because pressSymbols overwrites the field before it redraws the old cell.
    const int oldEntry = s.nCurSymShape;
    const POINT p = MAKEPOINT(lParam);
    const int S = symRows(s), C = connRows(s);
    // With two symbol rows and three connector rows the bands end at 48, 88 and 148, and the link
    // row follows. Without a link row a press further down does nothing.
    if (p.y < kStrip) pressToolStrip(hwnd, s, p.x, p.y, dbl);
    else if (p.y < kStrip + kRow * S) pressSymbols(hwnd, s, p.x, p.y, dbl, shift, oldEntry);
    else if (p.y < kStrip + kRow * (S + C)) pressConnectors(hwnd, s, p.x, p.y, dbl, shift);
    else if (linkRows(s) >= 1) pressLinks(hwnd, s, p.x, dbl, shift);
}

LRESULT nextTool(HWND hwnd) {
    LockCurrentChart();
    SCHED* s = chart();
    if (!s) return 1;
    clearForTool(*s);
    const int old = s->nTool;
    // Steps through 0 to 5 and then back to 0; a stored number outside that range also leads to 0.
    s->nTool = static_cast<int16_t>(old >= 5 || old < 0 ? 0 : old + 1);
    ApplyToolMode();
    redrawButtons(hwnd, s->nTool, old == s->nTool ? -1 : std::clamp(old, 0, 5));
    return 1;
}

} // namespace

// Derives both mode flags from nTool, so at most one of them is set. Call it after each change of
// nTool, or flags and cursor still belong to the old tool.
void ApplyToolMode() {
    SCHED* s = chart();
    if (!s) return;
    s->bObjectSelect = s->nTool == TOOL_OBJECTS ? 1 : 0;
    s->bFreeTextTool = s->nTool == TOOL_TEXT ? 1 : 0;
    if (s->nTool == TOOL_TEXT) {
        ClearSelection();
        if (s->hwndChart && IsWindow(s->hwndChart)) SetFocus(s->hwndChart);
    }
    SetToolCursor();
    // SetCursor with a null handle would remove the cursor from the screen, hence the test.
    if (hCursorCurrent) SetCursor(hCursorCurrent);
}

void ApplyPaletteToSelection(int nEntry, int nKind, int nShiftState) {
    SCHED* sp = chart();
    if (!sp) return;
    SCHED& s = *sp;
    // A single selected symbol that is not in the list becomes a list of one, so the loop below
    // serves both kinds of selection.
    if (s.nSelSymLast < 0 && s.nSelSymbol >= 0 && s.Select_LineNo >= 0) {
        s.nSelSymLast = 0;
        s.aSelSymLine[0] = s.Select_LineNo;
        s.aSelSymIndex[0] = s.nSelSymbol;
    }
    int smallest = 3999, largest = -1;
    const int last = std::min<int>(s.nSelSymLast, static_cast<int>(s.aSelSymLine.size()) - 1);
    const bool shift = nShiftState < 0;
    for (int i = 0; i <= last; ++i) {
        const int ln = s.aSelSymLine[i], pos = s.aSelSymIndex[i];
        smallest = std::min(smallest, ln);
        largest = std::max(largest, ln);
        // A line beyond the capacity, or a symbol number outside 0 to nLastSymbol, is skipped
        // before it can index the symbol arrays.
        const int32_t sym = ln <= s.nLineCapacity ? SymbolAt(s, ln, pos) : -1;
        if (sym < 0 || sym > s.nLastSymbol) continue;
        s.nSelKind = SEL_SYMBOL;
        s.Select_LineNo = static_cast<int16_t>(ln);
        s.nSelSymbol = static_cast<int16_t>(pos);
        SYM1& a = s.lpSym1[sym];
        SYM2& b = s.lpSym2[sym];
        if (nKind == 1) a.nSymShape = static_cast<int16_t>(nEntry);
        else if (nKind == 2) {
            // A connector style is stored only where the symbol has that connector. Shift picks
            // the second one, and a symbol without it stays unchanged.
            if (shift) {
                if (b.nNextSym2 > 0) b.nNextStyle2 = static_cast<int16_t>(nEntry);
            } else if (b.nNextSym > 0) b.nNextStyle = static_cast<int16_t>(nEntry);
        } else if (nKind == 3) {
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(s, sym, links);
            // A link can end on a distant line, so the range to redraw is stretched down to the
            // lowest line its links touch.
            for (const TaskLinkRef& l : links) largest = std::max<int>(largest, *l.line);
            if (shift) {
                if (b.nLink2Line >= 0) b.nLink2Style = static_cast<int16_t>(nEntry);
            } else if (b.nLink1Line >= 0) b.nLink1Style = static_cast<int16_t>(nEntry);
        }
    }
    if (nKind == 3) InvalidateLineRange(smallest, largest);
    else if (smallest < s.nPageFirstLine || smallest > s.nPageLastLine || largest < s.nPageFirstLine ||
             largest > s.nPageLastLine)
        InvalidateLineArea();
    else InvalidateLineRange(smallest, largest);
    s.nSelSymbol = s.Select_LineNo = s.nSelKind = -1;
    s.nSelLineLast = s.nSelSymLast = -1;
}

// Handles messages only with a locked chart, and tries to lock the current one first. If that
// fails, the message goes to DefWindowProc, so the cases below may use s freely.
LRESULT ToolBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!bChartLocked) {
        if (!hwndCurrentChart || !IsWindow(hwndCurrentChart)) return DefWindowProc(hwnd, msg, wParam, lParam);
        LockCurrentChart();
        if (!bChartLocked) return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    SCHED& s = *lpSched;
    switch (msg) {
    case WM_CREATE: bSymbolDragArmed = 0; return 1;
    case WM_MOVE: {
        s.bCellEdit = 0;
        // Until the record holds a valid toolbox window, a move must not overwrite the stored
        // position.
        if (!s.hwndToolbox || !IsWindow(s.hwndToolbox)) return 0;
        RECT outer, client;
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
        const int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
        const int cw = client.right, ch = client.bottom;
        const POINT p = MAKEPOINT(lParam);
        // WM_MOVE reports the corner of the client area, but the record keeps the corner of the
        // whole window. Half the difference in width is the left border: a client x of 203 with
        // widths 86 and 80 gives 200.
        s.nToolboxX = static_cast<int16_t>(p.x - (ow - cw) / 2);
        s.nToolboxY = static_cast<int16_t>(p.y - (oh - ch) + 1);
        return 0;
    }
    case WM_SIZE: {
        RECT outer;
        GetWindowRect(hwnd, &outer);
        const HWND parent = GetParent(hwnd);
        POINT at{outer.left, outer.top};
        if (parent) ScreenToClient(parent, &at);
        // Any size other than the recorded one is undone. MoveWindow can cause another WM_SIZE,
        // and this comparison ends the exchange once the window matches the record.
        if (at.x != s.nToolboxX || at.y != s.nToolboxY || outer.right - outer.left != s.nToolboxWidth ||
            outer.bottom - outer.top != s.nToolboxHeight)
            MoveWindow(hwnd, s.nToolboxX, s.nToolboxY, s.nToolboxWidth, s.nToolboxHeight, TRUE);
        return 0;
    }
    case WM_PAINT: paint(hwnd); return 0;
    case WM_SETCURSOR:
        SetCursor(hcurArrow);
        hwndActiveChart = hwndCurrentChart;
        return 0;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (dragInProgress(s, false)) return forward(hwnd, s, msg, wParam, lParam);
        return msg == WM_NCMOUSEMOVE ? DefWindowProc(hwnd, msg, wParam, lParam) : 0;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        if (dragInProgress(s, true)) return forward(hwnd, s, msg, wParam, lParam);
        if (msg == WM_LBUTTONUP) bSymbolDragArmed = 0;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(hwnd, s, lParam, msg == WM_LBUTTONDBLCLK); return 0;
    case WM_NCLBUTTONDBLCLK: SendMessage(hwndFrame, WM_COMMAND, CMD_TOOLBOXSIZE, 0); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == CMD_REDRAWTOOLS) {
            invalidate(hwnd, 0, 0, 80, 48);
            return 0;
        }
        // Any command other than the redraw request moves on to the next tool.
        return nextTool(hwnd);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
