/*
 * Edits a symbol outline with the mouse and moves it to and from files. Clicks become grid
 * positions that are appended to, moved within or cut from one shared point array; edits change
 * that array and then invalidate the area to redraw, and painting reads the array back. Pixels and
 * grid positions convert through the cell size, so the layout has to exist before a click or a
 * paint is handled. Edits raise the modified flag, which together with the point count decides
 * whether Open, New and Exit ask about saving before the points are dropped.
 */
#include "chartwin/symbol_maker.h"

#include "chartwin/drawobj_draw.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/safe_save.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "shell/program_state.h"
#include "shell/symbol_file_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SymbolMakerState theSymbolMaker;

namespace {

SymbolMakerState& sm() { return theSymbolMaker; }

constexpr UINT kSave = 5603, kOpen = 5604, kExit = 5605, kNew = 5606, kBackup = 5607;

// Splits the client area into the grid on the left and a button panel one twentieth of the width
// on the right. A client width of 800 gives a panel of 40, a grid right edge of 760, columns of
// 760 / 41 = 18.54 pixels and buttons from x 761 to 799.
void computeLayout(HWND hwnd) {
    RECT c{};
    GetClientRect(hwnd, &c);
    const int W = c.right - c.left, H = c.bottom - c.top;
    SymbolMakerState& m = sm();
    // Integer division, so the panel width is a whole number of pixels although it is stored as a
    // double.
    m.dPanelWidth = W / 20;
    m.nGridRight = static_cast<int>(W - m.dPanelWidth);
    m.dCellWidth = (W - m.dPanelWidth) / 41.0;
    m.dCellHeight = H / 41.0;
    m.dHalfCellWidth = m.dCellWidth / 2;
    m.dHalfCellHeight = m.dCellHeight / 2;
    m.nClientHeight = H;
    const double P = m.dPanelWidth;
    const int R = m.nGridRight;
    const int l = R + 1, r = static_cast<int>(R + P - 1);
    // The three buttons are stacked with a one pixel gap on either side of each multiple of P,
    // where the painter draws the separator lines: with P 40 they span 0 to 39, 41 to 79 and 81 to
    // 119.
    m.rcButtons[0] = RECT{l, 0, r, static_cast<int>(P - 1)};
    m.rcButtons[1] = RECT{l, static_cast<int>(P + 1), r, static_cast<int>(2 * P - 1)};
    m.rcButtons[2] = RECT{l, static_cast<int>(2 * P + 1), r, static_cast<int>(3 * P - 1)};
}

// A cell size of zero means no usable layout yet, as after a state reset or when the client area
// was empty at creation; it is then computed from the present window size.
void ensureLayout(HWND hwnd) {
    if (sm().dCellWidth <= 0 || sm().dCellHeight <= 0) computeLayout(hwnd);
}

// Leaves the modified flag alone, so callers that discard or replace the outline clear it
// themselves.
void emptyOutline() {
    sm().nOutlinePoints = 0;
    sm().aOutlinePoints.fill(OutlinePoint{});
}

// The sign that marks a figure start is dropped in the conversion, so both kinds of point map to
// the same pixel.
POINT pixelOf(const OutlinePoint& p) {
    return POINT{PixelOfGrid(p.x, sm().dCellWidth), PixelOfGrid(p.y, sm().dCellHeight)};
}

// The area of the edge to the last point (or of the last point alone), widened by 5.
void invalidateLastEdge(HWND hwnd) {
    // Works from the current count, so it must run after a point is appended but before one is
    // removed.
    const int n = sm().nOutlinePoints;
    if (n < 1) return;
    const POINT a = pixelOf(sm().aOutlinePoints[size_t(n - 1)]);
    const POINT b = n >= 2 ? pixelOf(sm().aOutlinePoints[size_t(n - 2)]) : a;
    RECT r{a.x, a.y, b.x, b.y};
    NormalizeRect(&r, 1);
    // The margin covers the markers, which reach 3 pixels from their point, and the 2 pixel wide
    // edge.
    InflateRect(&r, 5, 5);
    InvalidateRect(hwnd, &r, TRUE);
}

void invalidatePanel(HWND hwnd) {
    const RECT r{sm().nGridRight, 0, static_cast<int>(sm().nGridRight + sm().dPanelWidth), sm().rcButtons[2].bottom};
    InvalidateRect(hwnd, &r, TRUE);
}

// Appends a point at the cell under the pixel. A figure start is stored with both coordinates
// negated, so a right click in column 7, row 12 is kept as (-7, -12); a click inside the grid
// gives positions from 1, which leaves the sign free to carry this mark.
void addPoint(HWND hwnd, int x, int y, bool figureStart) {
    SymbolMakerState& m = sm();
    if (m.nOutlinePoints >= kMaxOutlinePoints) {
        MessageBox(hwnd, "Too many points. 200 allowed.", "Create Symbol", MB_OK | MB_ICONSTOP);
        return;
    }
    // Capped at 41 because the right button also adds points from a click on the panel, which
    // would otherwise give a column beyond the grid.
    int16_t gx = static_cast<int16_t>(std::min(GridOfPixel(x, m.dCellWidth), 41));
    int16_t gy = static_cast<int16_t>(std::min(GridOfPixel(y, m.dCellHeight), 41));
    if (figureStart) gx = static_cast<int16_t>(-gx), gy = static_cast<int16_t>(-gy);
    m.aOutlinePoints[size_t(m.nOutlinePoints)] = OutlinePoint{gx, gy};
    ++m.nOutlinePoints;
    m.bOutlineModified = 1;
    invalidateLastEdge(hwnd);
}

void backup(HWND hwnd) {
    if (sm().nOutlinePoints > 0) {
        // The area is taken while the point still counts; after the decrement it would be that of
        // the edge before it.
        invalidateLastEdge(hwnd);
        --sm().nOutlinePoints;
    }
    sm().bOutlineModified = 1;
}

// Tests x alone, since both coordinates are negated together. The first point may be positive when
// it was placed with the left button, so callers check index 0 separately.
bool startsFigure(int i) { return sm().aOutlinePoints[size_t(i)].x < 0; }

// Starts a drag when a point lies in the clicked cell. The search runs to the end, so of several
// points in one cell the last one is taken. Its neighbours are the points joined to it by an edge,
// or -1: with figures starting at points 0 and 2, picking point 1 gives previous 0 and next -1.
void pickPoint(int x, int y) {
    SymbolMakerState& m = sm();
    m.bPointDragging = 0;
    m.nDragPoint = m.nDragPrevPoint = m.nDragNextPoint = -1;
    const int gx = GridOfPixel(x, m.dCellWidth), gy = GridOfPixel(y, m.dCellHeight);
    for (int i = 0; i < m.nOutlinePoints; ++i) {
        const OutlinePoint& p = m.aOutlinePoints[size_t(i)];
        if (std::abs(p.x) != gx || std::abs(p.y) != gy) continue;
        m.bPointDragging = 1;
        m.nDragPoint = static_cast<int16_t>(i);
        m.nDragPrevPoint = static_cast<int16_t>(i == 0 || startsFigure(i) ? -1 : i - 1);
        m.nDragNextPoint = static_cast<int16_t>(i + 1 >= m.nOutlinePoints || startsFigure(i + 1) ? -1 : i + 1);
        // The drag starts from the position already painted, so the first move inverts the painted
        // marker and edges there before drawing the new ones.
        m.ptRubber = POINT{gx, gy};
    }
}

// The dragged point's marker and edges at grid position g, inverted.
void invertRubber(HDC dc, POINT g, HPEN thin, HPEN thick) {
    SymbolMakerState& m = sm();
    const int px = PixelOfGrid(g.x, m.dCellWidth), py = PixelOfGrid(g.y, m.dCellHeight);
    SelectObject(dc, thin);
    // The hollow brush keeps the inside of the marker out of the inversion, so only its frame
    // changes.
    SelectObject(dc, HBRUSH(GetStockObject(HOLLOW_BRUSH)));
    Rectangle(dc, px - 3, py - 3, px + 3, py + 3);
    SelectObject(dc, thick);
    for (int n : {m.nDragPrevPoint, m.nDragNextPoint}) {
        if (n < 0) continue;
        const POINT q = pixelOf(m.aOutlinePoints[size_t(n)]);
        MoveToEx(dc, q.x, q.y, nullptr);
        LineTo(dc, px, py);
    }
}

// Moves the rubber image without repainting. Inverting the same lines twice restores the pixels
// below, so the image at the old position is inverted again before the new one is drawn, and the
// position is stored for the next move.
void dragPoint(HWND hwnd, int x, int y) {
    SymbolMakerState& m = sm();
    const POINT g{std::min(GridOfPixel(x, m.dCellWidth), 41), std::min(GridOfPixel(y, m.dCellHeight), 41)};
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    SetROP2(dc, R2_NOT);
    const HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), thick = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    const HPEN old = SelectObject(dc, thin);
    invertRubber(dc, m.ptRubber, thin, thick);
    invertRubber(dc, g, thin, thick);
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(HGDIOBJ(thin));
    DeleteObject(HGDIOBJ(thick));
    ReleaseDC(hwnd, dc);
    m.ptRubber = g;
}

void dropPoint(HWND hwnd, int x, int y) {
    SymbolMakerState& m = sm();
    m.bPointDragging = 0;
    // The point count can change between press and release, so the index is checked again before
    // the array is written.
    if (m.nDragPoint < 0 || m.nDragPoint >= m.nOutlinePoints) return;
    int16_t gx = static_cast<int16_t>(std::min(GridOfPixel(x, m.dCellWidth), 41));
    int16_t gy = static_cast<int16_t>(std::min(GridOfPixel(y, m.dCellHeight), 41));
    // The new position takes over the figure start sign; without it the figure would be joined to
    // the one before.
    if (startsFigure(m.nDragPoint)) gx = static_cast<int16_t>(-gx), gy = static_cast<int16_t>(-gy);
    m.aOutlinePoints[size_t(m.nDragPoint)] = OutlinePoint{gx, gy};
    m.bOutlineModified = 1;
    // The whole window is repainted, which also clears the inverted lines left by the drag.
    InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- painting ----------------------------------------------------------------------------

void frame3d(HDC dc, const RECT& r, bool sunken, HPEN light, HPEN dark) {
    // The first pen draws the left and top sides and the second the right and bottom ones, each
    // line going on from where the last ended. Swapping the two pens turns a raised frame into a
    // sunken one.
    SelectObject(dc, sunken ? dark : light);
    MoveToEx(dc, r.left, r.bottom, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, sunken ? light : dark);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
}

// Draws a plus for 0, an arrow for 1 and a minus for 2, moved one pixel right and down while the
// button is sunken. The plus is the minus bar with an upright bar added.
void glyph(HDC dc, int which, RECT r, bool sunken) {
    if (sunken) r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    const double s = r.bottom - r.top;
    auto rect = [&](double l, double t, double rr, double b) {
        Rectangle(dc, static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(b));
    };
    if (which == 0 || which == 2)
        rect(r.left + s / 8, r.top + s / 2.7, r.right - s / 8, r.bottom - s / 2.7);
    if (which == 0) rect(r.left + s / 2.7, r.top + s / 8, r.right - s / 2.7, r.bottom - s / 8);
    if (which == 1) {
        // The arrow is laid out on a scale of 40 units to the button's width, used for both
        // directions so that it keeps its proportions.
        const double k = (r.right - r.left) / 40.0;
        auto at = [&](int x, int y) { return POINT{static_cast<int>(r.left + x * k), static_cast<int>(r.top + y * k)}; };
        const POINT tri[3] = {at(5, 20), at(5, 5), at(20, 10)};
        const POINT tail[5] = {at(9, 16), at(13, 13), at(29, 30), at(24, 33), at(13, 18)};
        Polygon(dc, tri, 3);
        Polygon(dc, tail, 5);
    }
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    ensureLayout(hwnd);
    SymbolMakerState& m = sm();
    const int R = m.nGridRight;
    const double P = m.dPanelWidth;
    const int H = m.nClientHeight;
    const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const HPEN black2 = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    const HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    const HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const bool lowScreen = GetSystemMetrics(SM_CYSCREEN) <= 350;
    const HPEN gridPen = CreatePen(PS_SOLID, 1, lowScreen ? RGB(255, 255, 0) : RGB(200, 200, 200));
    const HPEN centrePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const HPEN oldPen = SelectObject(dc, black);
    const HBRUSH oldBrush = SelectObject(dc, HBRUSH(GetStockObject(BLACK_BRUSH)));

    const RECT panel{R + 1, 0, static_cast<int>(R + P + 1), H};
    FillRect(dc, &panel, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    SelectObject(dc, black);
    MoveToEx(dc, R, 0, nullptr);
    LineTo(dc, R, H);
    for (int k = 1; k <= 3; ++k) {
        MoveToEx(dc, R, static_cast<int>(k * P), nullptr);
        LineTo(dc, static_cast<int>(R + P), static_cast<int>(k * P));
    }
    // The order matches the button rectangles: add, move, backup.
    const bool sunken[3] = {m.bAddPointsMode != 0, m.bMovePointsMode != 0, m.bBackupPressed != 0};
    for (int b = 0; b < 3; ++b) {
        frame3d(dc, m.rcButtons[size_t(b)], sunken[b], light, dark);
        SelectObject(dc, black);
        SelectObject(dc, HBRUSH(GetStockObject(BLACK_BRUSH)));
        glyph(dc, b, m.rcButtons[size_t(b)], sunken[b]);
    }

    const double cw = m.dCellWidth, ch = m.dCellHeight, hw = m.dHalfCellWidth, hh = m.dHalfCellHeight;
    // The 41 lines in each direction run through the cell centres, where points are drawn, not
    // along the cell borders. Line k belongs to grid position k + 1, so the blue line at k = 20
    // marks position 21, the middle of 1 to 41.
    for (int k = 0; k <= 40; ++k) {
        SelectObject(dc, k == 20 ? centrePen : gridPen);
        MoveToEx(dc, static_cast<int>(hw + k * cw), static_cast<int>(hh), nullptr);
        LineTo(dc, static_cast<int>(hw + k * cw), static_cast<int>(40 * ch + hh));
        MoveToEx(dc, static_cast<int>(hw), static_cast<int>(hh + k * ch), nullptr);
        LineTo(dc, static_cast<int>(40 * cw + hw), static_cast<int>(hh + k * ch));
    }

    SelectObject(dc, red);
    // Drawn after the grid so that the outline lies on top. Each point draws the edge back to its
    // predecessor, except where a figure starts; figures are not closed here.
    for (int i = 0; i < m.nOutlinePoints; ++i) {
        const POINT p = pixelOf(m.aOutlinePoints[size_t(i)]);
        SelectObject(dc, black);
        Rectangle(dc, p.x - 3, p.y - 3, p.x + 3, p.y + 3);
        SelectObject(dc, black2);
        if (i == 0 || startsFigure(i)) {
            MoveToEx(dc, p.x, p.y, nullptr);
        } else {
            const POINT q = pixelOf(m.aOutlinePoints[size_t(i - 1)]);
            MoveToEx(dc, q.x, q.y, nullptr);
            LineTo(dc, p.x, p.y);
        }
    }
    // The original pen and brush are selected back before the created ones are deleted, as GDI
    // requires.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (HPEN p : {black, black2, light, dark, gridPen, centrePen}) DeleteObject(HGDIOBJ(p));
    DeleteObject(HGDIOBJ(red));
    EndPaint(hwnd, &ps);
}

// ---- files -------------------------------------------------------------------------------

// Writes the outline to a save begun by the Save dialog; on any failure the save is
// abandoned (the old file stays) and message 29 shown.
bool writeOutline(HWND hwnd, HFILE h) {
    SymbolMakerState& m = sm();
    // The file holds the count and then an x and y per point, signs included, so figure starts
    // survive. The first failed write stops the loop.
    bool ok = WriteIntField(m.nOutlinePoints, h) >= 0;
    for (int i = 0; ok && i < m.nOutlinePoints; ++i)
        ok = WriteIntField(m.aOutlinePoints[size_t(i)].x, h) >= 0 && WriteIntField(m.aOutlinePoints[size_t(i)].y, h) >= 0;
    // The save is ended exactly once, by cancelling or by finishing, and a failure to finish
    // counts as a failed write too.
    if (!ok) CancelSave(h);
    else ok = FinishSave(h) != 0;
    m.bLastSaveWriteFailed = ok ? 0 : 1;
    if (!ok) ShowMessageById(hwnd, 29, kMessagePlain);
    return ok;
}

void invalidateToolboxSymbols() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched || !lpSched->hwndToolbox) return;
    // The symbol rows start 48 pixels down and are 20 high, so 5 rows give an area from 48 to 148.
    const RECT r{0, 48, 80, 48 + 20 * lpSched->nToolboxSymRows};
    InvalidateRect(lpSched->hwndToolbox, &r, TRUE);
}

// Saves through the Save dialog: 1 written, 0 not.
int saveWithDialog(HWND hwnd) {
    // Cleared first, so that after a return of 0 the flag tells a failed write from an empty
    // outline or a dialog that gave no file.
    sm().bLastSaveWriteFailed = 0;
    if (sm().nOutlinePoints == 0) {
        MessageBox(hwnd, "Nothing to save !", "Message from Symbol Maker", MB_OK);
        return 0;
    }
    const HFILE h = SaveSymbolFileDlg(hwnd);
    if (h <= 0) return 0;
    if (!writeOutline(hwnd, h)) return 0;
    invalidateToolboxSymbols();
    return 1;
}

// "Save Current Symbol?" when points are in use and changed: IDYES, IDNO or IDCANCEL;
// 0 when it is not asked.
int askToSave(HWND hwnd) {
    if (sm().nOutlinePoints == 0 || !sm().bOutlineModified) return 0;
    return MessageBox(hwnd, "Save Current Symbol?", kMessageCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
}

// The question before Open and New: true to go on.
bool settleBeforeReplacing(HWND hwnd) {
    // Saving or declining to save empties the outline; when nothing was asked, the points stay and
    // the caller replaces them. Cancel, and a save that did not succeed, stop the command with the
    // outline intact.
    switch (askToSave(hwnd)) {
    case IDYES:
        if (!SaveOutlineFromPrompt()) {
            MessageBox(hwnd, "Save Failed", kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        emptyOutline();
        sm().bOutlineModified = 0;
        return true;
    case IDNO:
        emptyOutline();
        sm().bOutlineModified = 0;
        return true;
    case 0: return true;
    default: return false;
    }
}

void openOutline(HWND hwnd) {
    if (!settleBeforeReplacing(hwnd)) return;
    const HFILE h = OpenSymbolFileDlg(hwnd);
    if (h <= 0) return;
    // The file is read completely and closed before the current outline is touched.
    const SymbolOutline read = ReadSymbolOutline(h);
    _lclose(h);
    SymbolMakerState& m = sm();
    // The pairs read whole; a count out of range or a short file is reported.
    const int n = std::clamp(std::min(read.count, read.pairsRead), 0, kMaxOutlinePoints);
    emptyOutline();
    // A file that announces 10 points but holds 7 whole pairs loads those 7 and then shows message
    // 47.
    for (int i = 0; i < n; ++i) m.aOutlinePoints[size_t(i)] = read.points[size_t(i)];
    m.nOutlinePoints = static_cast<int16_t>(n);
    m.bOutlineModified = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (read.countOutOfRange || read.pairsRead < read.count) ShowMessageById(hwnd, 47, kMessagePlain);
}

void exitMaker(HWND hwnd) {
    switch (askToSave(hwnd)) {
    case IDYES:
        SaveOutlineFromPrompt();
        // A write that failed keeps the outline and the window (the old file was kept).
        if (sm().bLastSaveWriteFailed) return;
        break;
    case IDNO:
    case 0: break;
    default: return;
    }
    emptyOutline();
    sm().bOutlineModified = 0;
    // The window is hidden, not destroyed, so its layout and the chosen mode stay in the shared
    // state.
    ShowWindow(hwnd, SW_HIDE);
}

void command(HWND hwnd, UINT id) {
    switch (id) {
    case kSave:
        // The flag stays set after a cancelled or failed save, so the question still comes up
        // later.
        if (saveWithDialog(hwnd)) sm().bOutlineModified = 0;
        break;
    case kOpen: openOutline(hwnd); break;
    case kNew:
        if (!settleBeforeReplacing(hwnd)) return;
        // Needed for the case where no question was asked, since the points are then still there.
        emptyOutline();
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case kExit: exitMaker(hwnd); break;
    case kBackup: backup(hwnd); break;
    default: break;
    }
}

// All four edges are excluded, unlike PtInRect, which counts the left and top ones as inside.
bool strictlyInside(const RECT& r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

} // namespace

// This also clears the layout, which is computed again at the next paint or button press.
void ResetSymbolMakerState() { theSymbolMaker = SymbolMakerState{}; }

// Positions count from 1: with c = 10, pixels 0 to 9 give 1 and pixel 25 gives (25 + 10) / 10 = 3.
// Without a cell size the result is 1, which avoids dividing by zero.
int GridOfPixel(int p, double c) { return c > 0 ? static_cast<int>((p + c) / c) : 1; }
// Gives the centre of the cell: position 3 or -3 with c = 10 gives 30 - 5 = 25, which converts
// back to 3.
int PixelOfGrid(int g, double c) { return static_cast<int>(std::abs(g) * c - c / 2); }

int SaveOutlineFromPrompt() { return saveWithDialog(hwndSymbolMaker); }

LRESULT MakeSymWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The cast to 16 bits keeps the sign, as mouse coordinates can be negative left of or above
    // the client area.
    const int x = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
    const int y = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));
    switch (msg) {
    case WM_CREATE:
        computeLayout(hwnd);
        emptyOutline();
        sm().bOutlineModified = 0;
        return 0;
    case WM_SIZE: return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_COMMAND: command(hwnd, LOWORD(static_cast<DWORD>(wParam))); return 0;
    case WM_LBUTTONDOWN: {
        ensureLayout(hwnd);
        SymbolMakerState& m = sm();
        if (x < m.nGridRight) {
            if (m.bAddPointsMode) addPoint(hwnd, x, y, false);
            else if (m.bMovePointsMode) pickPoint(x, y);
            return 0;
        }
        if (strictlyInside(m.rcButtons[0], x, y)) {
            m.bAddPointsMode = 1, m.bMovePointsMode = 0, m.bBackupPressed = 0;
            invalidatePanel(hwnd);
        } else if (strictlyInside(m.rcButtons[1], x, y)) {
            m.bAddPointsMode = 0, m.bMovePointsMode = 1, m.bBackupPressed = 0;
            invalidatePanel(hwnd);
        } else if (strictlyInside(m.rcButtons[2], x, y)) {
            // Backup acts at once on the press and leaves the add or move mode as it is; the flag
            // only keeps the button drawn sunken until the release.
            m.bBackupPressed = 1;
            invalidatePanel(hwnd);
            backup(hwnd);
        } else {
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
        return 0;
    }
    case WM_RBUTTONDOWN:
        ensureLayout(hwnd);
        if (sm().bAddPointsMode) addPoint(hwnd, x, y, true);
        return 0;
    case WM_MOUSEMOVE:
        // The comparison is exact, so the rubber image does not follow while Shift, Ctrl or
        // another button is also held.
        if (sm().bPointDragging && wParam == MK_LBUTTON) dragPoint(hwnd, x, y);
        return 0;
    case WM_LBUTTONUP:
        if (sm().bBackupPressed) {
            sm().bBackupPressed = 0;
            invalidatePanel(hwnd);
        }
        if (sm().bPointDragging) dropPoint(hwnd, x, y);
        return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
