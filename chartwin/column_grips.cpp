/*
 * Finds the column under the mouse for a width or move drag, works out where a dragged column
 * would land, and draws the marker for that place. The hit tests leave their answer in the chart's
 * side and index fields, with -1 for none; FindColumnDropTarget starts from the nColMoveFrom pair
 * and answers in the nColMoveTo pair. In both blocks index 0 is innermost and index 4 outermost,
 * so rising indexes run leftwards on the left side and rightwards on the right. A place whose two
 * edges are equal counts as unused.
 */
#include "chartwin/column_grips.h"

#include "chartwin/column_click.h"
#include "chartwin/hit_tests.h"
#include "core/current_chart.h"
#include "core/sched.h"

#include <algorithm>
#include <cstdlib>

namespace {

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

bool inRect(int x, int y, int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; }

// A column's chart edges by side and index.
int leftX(const SCHED& s, int side, int i) { return side == 0 ? s.nColLeftX[i] : s.nRColLeftX[i]; }
int rightX(const SCHED& s, int side, int i) { return side == 0 ? s.nColRightX[i] : s.nRColRightX[i]; }
bool hasWidth(const SCHED& s, int side, int i) { return leftX(s, side, i) != rightX(s, side, i); }

bool validPlace(int side, int i) { return (side == 0 || side == 1) && i >= 0 && i < 5; }

// The first index whose left or right test holds (the right side winning at an index).
template <typename Test> int scanSides(const SCHED& s, Test test, int16_t& side, int16_t& index) {
    // The side and index are written only on a hit, so the callers set them to -1 beforehand.
    for (int i = 0; i < 5; ++i) {
        for (int sd : {1, 0}) {
            if (hasWidth(s, sd, i) && test(sd, i)) {
                side = static_cast<int16_t>(sd);
                index = static_cast<int16_t>(i);
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int HitColumnBorder(HWND, UINT, int x, int y) {
    SCHED* s = chart();
    if (!s) return 0;
    // Cleared before the tool test, so that an earlier hit does not outlive a change of tool.
    s->nColDragSide = s->nColDragIndex = -1;
    if (!ColumnToolsActive()) return 0;
    const int top = PaneY(s->nHeadTop), bottom = PaneY(s->nLinesBottom);
    return scanSides(
        *s,
        [&](int side, int i) {
            if (side == 0) {
                // The inner edge is the right one on the left side and the left one on the right
                // side. For an edge at 300 the grip covers x 295 to 299 on the left side and 300
                // to 304 on the right.
                const int edge = PaneX(s->nColRightX[i]);
                return inRect(x, y, edge - 5, top, edge, bottom);
            }
            const int edge = PaneX(s->nRColLeftX[i]);
            return inRect(x, y, edge, top, edge + 5, bottom);
        },
        s->nColDragSide, s->nColDragIndex);
}

int HitColumnMoveGrip(HWND, UINT, int x, int y) {
    SCHED* s = chart();
    if (!s) return 0;
    s->nColMoveFromSide = s->nColMoveFromIndex = -1;
    if (!ColumnToolsActive()) return 0;
    const int top = PaneY(s->nHeadTop - 60), bottom = PaneY(s->nHeadTop + 60);
    return scanSides(
        *s,
        [&](int side, int i) {
            // A column 120 units wide or less leaves nothing between the two insets and so cannot
            // be gripped.
            return inRect(x, y, PaneX(leftX(*s, side, i) + 60), top, PaneX(rightX(*s, side, i) - 60), bottom);
        },
        s->nColMoveFromSide, s->nColMoveFromIndex);
}

int HitAnyColumnArea(HWND hwnd, UINT msg, int x, int y) {
    // A hit ends the search, so the side and index fields of the tests not reached keep their old
    // values.
    if (HitColumnHeadingBand(hwnd, msg, x, y)) return 1;
    if (HitColumnBorder(hwnd, msg, x, y)) return 1;
    return HitColumnMoveGrip(hwnd, msg, x, y);
}

int FindColumnDropTarget(HWND, UINT, int startX, int currentX) {
    SCHED* ps = chart();
    if (!ps) return 0;
    SCHED& s = *ps;
    s.nColMoveToSide = s.nColMoveToIndex = -1;
    const int S = s.nColMoveFromSide, d = s.nColMoveFromIndex;
    if (!validPlace(S, d)) return 0;
    int side = -1, index = -1;

    const int L = PaneX(leftX(s, S, d)), R = PaneX(rightX(s, S, d));
    const int delta = currentX - startX;
    const int newL = L + delta, newR = R + delta;
    // The column must travel at least its own width: one 80 pixels wide has no target at 79 and
    // may have one at 80. The second test covers a width of 0, where the first lets a drag of 0
    // through.
    if (std::abs(delta) < R - L || currentX == startX) return 0;

    int zeros[2] = {0, 0};
    for (int sd = 0; sd < 2; ++sd)
        for (int i = 0; i < 5; ++i) zeros[sd] += !hasWidth(s, sd, i);
    // The place the column leaves counts as free too. A count of 5 on its side therefore means it
    // is the only column there.
    ++zeros[S];

    if (currentX > startX) {
        // Later matches replace earlier ones, so the innermost left column passed wins. With right
        // edges at 100, 200 and 300 for indexes 4, 3 and 2, a new left edge of 250 gives index 3.
        // Any right column passed in the next loop overrides it.
        for (int i = 4; i >= 0; --i)
            if (hasWidth(s, 0, i) && PaneX(s.nColRightX[i]) < newL && zeros[0] <= 4) side = 0, index = i;
        for (int i = 0; i < 5; ++i)
            if (hasWidth(s, 1, i) && PaneX(s.nRColLeftX[i]) < newL) side = 1, index = i;
        const bool pastRightBlock = newL > PaneX(s.nRColRightX[4]);
        // Dropped beyond the whole right block, a left column goes one place past the last column
        // found: index 1 becomes 2, and with none found -1 becomes 0.
        if (zeros[1] > 0 && side != 0 && S == 0 && pastRightBlock) {
            side = 1;
            index = std::min(index + 1, 4);
        }
        // An empty right block offers no column to pass, so index 0 is taken even when a left
        // column had matched.
        if (zeros[1] == 5 && side != 1 && S == 0 && pastRightBlock) side = 1, index = 0;
    } else {
        // The leftward search: the lowest matching index wins on the right side, and a matching
        // left column, the outermost one, overrides it.
        for (int i = 4; i >= 0; --i)
            if (hasWidth(s, 1, i) && PaneX(s.nRColLeftX[i]) > newL && zeros[1] <= 4) side = 1, index = i;
        for (int i = 0; i < 5; ++i)
            if (hasWidth(s, 0, i) && PaneX(s.nColRightX[i]) > newR) side = 0, index = i;
        const bool pastLeftBlock = newR < PaneX(s.nColLeftX[4]);
        if (zeros[0] > 0 && side != 1 && S == 1 && pastLeftBlock) {
            side = 0;
            index = std::min(index + 1, 4);
        }
        if (zeros[0] == 5 && side != 0 && S == 1 && pastLeftBlock) side = 0, index = 0;
    }
    // The column's own place is no move, and nColMoveTo stays at -1.
    if (side < 0 || index < 0 || (side == S && index == d)) return 0;
    s.nColMoveToSide = static_cast<int16_t>(side);
    s.nColMoveToIndex = static_cast<int16_t>(index);
    return 1;
}

namespace {

void drawMarker(HDC hdc, int x, int y) {
    // Inverting lets a second call at the same point remove the marker.
    SetROP2(hdc, R2_NOT);
    const HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    MoveTo(hdc, x, y);
    LineTo(hdc, x, y - 20);
    MoveTo(hdc, x - 8, y - 10);
    LineTo(hdc, x + 8, y - 10);
    MoveTo(hdc, x - 3, y - 7);
    LineTo(hdc, x + 3, y - 13);
    LineTo(hdc, x + 3, y - 7);
    LineTo(hdc, x - 3, y - 13);
    LineTo(hdc, x - 3, y - 7);
    SelectObject(hdc, oldPen);
    SetROP2(hdc, R2_COPYPEN);
}

} // namespace

void DrawColumnDropMarker(HDC hdc, int side, int column, int bErase) {
    // Erasing goes by the stored position alone. Drawing overwrites that position, so an earlier
    // marker has to be erased first.
    if (bErase) {
        if (hdc && ptDropMarker.x != -1 && ptDropMarker.y != -1) drawMarker(hdc, ptDropMarker.x, ptDropMarker.y);
        ptDropMarker = POINT{-1, -1};
        return;
    }
    const SCHED* s = chart();
    if (!s || !hdc || !validPlace(side, column)) return;
    const bool same = s->nColMoveFromSide == side;
    const int from = s->nColMoveFromIndex;
    int chartX;
    if (side == 0) {
        // Within a side the marker stands on the edge the column will arrive at: on the left side,
        // 1 to 3 marks the left edge of 3, and 3 to 1 the right edge of 1. From the other side it
        // is the target's inner edge, except that index 4 marks the block's outer edge.
        if (same)
            chartX = column > from ? s->nColLeftX[column] : s->nColRightX[column];
        else
            chartX = column < 4 ? s->nColRightX[column] : s->nColLeftX[4];
    } else {
        if (same)
            chartX = column < from ? s->nRColLeftX[column] : s->nRColRightX[column];
        else
            chartX = column < 4 ? s->nRColLeftX[column] : s->nRColRightX[4];
    }
    ptDropMarker = POINT{PaneX(chartX), PaneY(s->nHeadTop)};
    drawMarker(hdc, ptDropMarker.x, ptDropMarker.y);
}
