/*
 * Draws a chart's line, box and circle objects through one table-driven routine, singly or for the
 * whole current page. The three public draw calls pass a kind number to drawOne, which picks the
 * row of kLists, locks that list through ListLock, turns chart units into device pixels and
 * selects the pens and brushes. DrawAllDrawObjects walks the same table and holds each list locked
 * over its loop, so the nested lock inside drawOne leaves it locked. Two geometry helpers order a
 * rectangle's corners and trace its outline.
 */
#include "chartwin/drawobj_draw.h"

#include "chartwin/drawobj.h"
#include "chartwin/drawobj_hit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "render/chart_mapping.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"

#include <algorithm>
#include <utility>

namespace {

// Pointers to the SCHED members of one kind's list, so the same code serves the three kinds. They
// are applied to lpSched at each use and therefore follow a change of the current chart.
struct ObjectList {
    DRAWOBJKIND kind;
    DRAWOBJ* SCHED::*records;
    int16_t SCHED::*last;
    int16_t SCHED::*selected;
    int32_t SCHED::*bytes;
    int16_t SCHED::*locked;
    void (*lock)();
    void (*unlock)();
};

// The row order is the type number passed to drawOne, and also the painting order: circles cover
// boxes and boxes cover lines.
const ObjectList kLists[3] = {
    {DRAWOBJ_LINE, &SCHED::lpLineObjs, &SCHED::nLineObjLast, &SCHED::nSelLineObj,
     &SCHED::dwBytesLineObjs, &SCHED::bLineObjsLocked, LockLineObjects, UnlockLineObjects},
    {DRAWOBJ_BOX, &SCHED::lpBoxObjs, &SCHED::nBoxObjLast, &SCHED::nSelBoxObj,
     &SCHED::dwBytesBoxObjs, &SCHED::bBoxObjsLocked, LockBoxObjects, UnlockBoxObjects},
    {DRAWOBJ_CIRCLE, &SCHED::lpCircleObjs, &SCHED::nCircleObjLast, &SCHED::nSelCircleObj,
     &SCHED::dwBytesCircleObjs, &SCHED::bCircleObjsLocked, LockCircleObjects, UnlockCircleObjects},
};

// Locks a list for the time of a call and unlocks it again when it was not locked.
class ListLock {
  public:
    // was_ has to read the locked flag before lock() runs; otherwise a nested ListLock could not
    // tell its own lock from the caller's and would unlock the list too early.
    explicit ListLock(const ObjectList& l) : list_(l), was_(lpSched->*l.locked != 0) { l.lock(); }
    ~ListLock() {
        if (!was_) list_.unlock();
    }
    // The last index that the list's block really holds.
    int last() const {
        const SCHED& s = *lpSched;
        if (!(s.*list_.records)) return -1;
        // A stored last index of 5 over a block with room for 4 records gives 3, so loops stay
        // inside the block.
        return std::min<int>(s.*list_.last, RecordsIn(s.*list_.bytes, kDrawObjBytes) - 1);
    }
    DRAWOBJ& at(int i) const { return (lpSched->*list_.records)[i]; }

  private:
    const ObjectList& list_;
    bool was_;
};

struct Offset {
    int x = 0, y = 0;
};

Offset scrollOffset(int bNoScroll) {
    if (bNoScroll) return {};
    const SCHED& s = *lpSched;
    return {s.nScrollX * nScrollStepX, s.nScrollY * nScrollStepY};
}

// The device corners of a box or circle: left, top, right, bottom.
RECT objectRect(DRAWOBJ& o, DRAWOBJKIND kind, Offset off) {
    return {LogicalToDeviceX(o.nDOLeft(kind)) - off.x, LogicalToDeviceY(o.nDOTop(kind)) - off.y,
            LogicalToDeviceX(o.nDORight()) - off.x, LogicalToDeviceY(o.nDOBottom()) - off.y};
}

void drawShape(HDC hdc, DRAWOBJ& o, DRAWOBJKIND kind, Offset off) {
    SelectChartPen(hdc, o.borderPattern(), o.borderColor());
    // Colours below 19 fill the shape; from 19 up the hollow brush leaves the inside untouched.
    if (o.backColor() < 19)
        SelectChartBrush(hdc, 10, o.backColor());
    else
        SelectObject(hdc, HBRUSH(GetStockObject(HOLLOW_BRUSH)));
    const RECT r = objectRect(o, kind, off);
    if (kind == DRAWOBJ_BOX)
        Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    else
        Ellipse(hdc, r.left, r.top, r.right, r.bottom);
}

int drawOne(HDC hdc, int type, int index, int bNoScroll) {
    if (!bChartLocked || !lpSched || !hdc) return 1;
    const ObjectList& l = kLists[type];
    ListLock lock(l);
    if (index < 0 || index > lock.last()) return 1;
    DRAWOBJ& o = lock.at(index);
    const Offset off = scrollOffset(bNoScroll);
    if (l.kind != DRAWOBJ_LINE) {
        drawShape(hdc, o, l.kind, off);
        return 1;
    }
    const int x1 = LogicalToDeviceX(o[1]) - off.x, y1 = LogicalToDeviceY(o[2]) - off.y;
    const int x2 = LogicalToDeviceX(o[3]) - off.x, y2 = LogicalToDeviceY(o[4]) - off.y;
    SelectChartPen(hdc, o.linePattern(), o.lineColor());
    MoveTo(hdc, x1, y1);
    LineTo(hdc, x2, y2);
    const int ends = o.lineEnds();
    if (ends < 1 || ends > 6) return 1;
    SelectChartPen(hdc, 0, o.lineColor());
    SelectChartBrush(hdc, 10, o.lineColor());
    // Values 1 to 3 give heads of size 7, and 4 to 6 repeat the same choices at size 15: ends 5
    // becomes which 2 with a large head.
    const int size = ends >= 4 ? 15 : 7;
    const int which = ends >= 4 ? ends - 3 : ends; // 1 end 2, 2 end 1, 3 both
    if (which == 1 || which == 3) DrawArrowHead(hdc, x1, y1, x2, y2, size, 1);
    if (which == 2 || which == 3) DrawArrowHead(hdc, x2, y2, x1, y1, size, 1);
    return 1;
}

} // namespace

int DrawLineObject(HDC hdc, int nIndex, int bNoScroll) {
    return drawOne(hdc, 0, nIndex, bNoScroll);
}
int DrawBoxObject(HDC hdc, int nIndex, int bNoScroll) {
    return drawOne(hdc, 1, nIndex, bNoScroll);
}
int DrawCircleObject(HDC hdc, int nIndex, int bNoScroll) {
    return drawOne(hdc, 2, nIndex, bNoScroll);
}

int DrawAllDrawObjects() {
    if (!bChartLocked || !lpSched || !hdcOut) return 1;
    SCHED& s = *lpSched;
    for (int type = 0; type < 3; ++type) {
        const ObjectList& l = kLists[type];
        ListLock lock(l);
        const int last = lock.last();
        const int selected = s.*l.selected;
        for (int i = 0; i <= last; ++i) {
            DRAWOBJ& o = lock.at(i);
            if (o.nDOPage() != s.nCurPage) continue;
            drawOne(hdcOut, type, i, 1);
            // The handles are inverted after their object is drawn, since they work on the pixels
            // already there. A selection of -1 matches no index.
            if (nOutputKind == OUT_SCREEN && i == selected) InvertObjectHandles(hdcOut, o, l.kind, 0, 0);
        }
    }
    return 1;
}

void NormalizeRect(RECT* lpRect, int nMode) {
    if (!lpRect) return;
    RECT& r = *lpRect;
    if (r.left > r.right) std::swap(r.left, r.right);
    const bool down = nMode == 1;
    // Equal values stay as they are. With nMode 0, top 10 and bottom 40 become top 40 and bottom
    // 10.
    if (down ? r.top > r.bottom : r.top < r.bottom) std::swap(r.top, r.bottom);
}

void DrawFrameLines(HDC hdc, int x1, int y1, int x2, int y2) {
    if (!hdc) return;
    MoveTo(hdc, x1, y1);
    // LineTo leaves out its end point, so each corner is drawn once, as the start of the next
    // segment; an inverting pen would cancel a corner drawn twice.
    LineTo(hdc, x2, y1);
    LineTo(hdc, x2, y2);
    LineTo(hdc, x1, y2);
    LineTo(hdc, x1, y1);
}
