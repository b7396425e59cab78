/*
 * Finds the object under a point, notes which of its handles are near, and shows or hides handle
 * squares by inverting pixels. DrawObjList is the shared way to a list: it maps types 1 to 3 to a
 * row of kFields and holds the lock for its lifetime. HitTestDrawObjects combines the parts: shape
 * test, handles, then the grab words that a later drag reads. It works in chart units, while the
 * squares and ObjectPaneRect are in pixels.
 */
#include "chartwin/drawobj_hit.h"

#include "chartwin/drawobj_draw.h"
#include "chartwin/drawobj_drag_words.h"
#include "chartwin/hit_tests.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/output.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct ListFields {
    DRAWOBJ* SCHED::*records;
    int16_t SCHED::*last;
    int16_t SCHED::*selected;
    int32_t SCHED::*bytes;
    int16_t SCHED::*locked;
    std::array<int16_t, 3> SCHED::*defaults;
    void (*lock)();
    void (*unlock)();
};

// Rows stand in the order line, box, circle, which is nType - 1.
const ListFields kFields[3] = {
    {&SCHED::lpLineObjs, &SCHED::nLineObjLast, &SCHED::nSelLineObj, &SCHED::dwBytesLineObjs,
     &SCHED::bLineObjsLocked, &SCHED::aLineObjDefaults, LockLineObjects, UnlockLineObjects},
    {&SCHED::lpBoxObjs, &SCHED::nBoxObjLast, &SCHED::nSelBoxObj, &SCHED::dwBytesBoxObjs,
     &SCHED::bBoxObjsLocked, &SCHED::aBoxObjDefaults, LockBoxObjects, UnlockBoxObjects},
    {&SCHED::lpCircleObjs, &SCHED::nCircleObjLast, &SCHED::nSelCircleObj, &SCHED::dwBytesCircleObjs,
     &SCHED::bCircleObjsLocked, &SCHED::aCircleObjDefaults, LockCircleObjects, UnlockCircleObjects},
};

// Point in polygon by alternate filling (an odd count of crossings is inside).
bool insideAlternate(const POINT* p, int n, POINT q) {
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        // An edge counts when exactly one of its ends lies below q, so horizontal edges drop out
        // and a corner shared by two edges is not counted twice.
        if ((p[i].y > q.y) != (p[j].y > q.y)) {
            // Multiplying across avoids a division and its rounding; the 64-bit products avoid
            // overflow.
            const long long lhs = static_cast<long long>(q.x - p[i].x) * (p[j].y - p[i].y);
            const long long rhs = static_cast<long long>(p[j].x - p[i].x) * (q.y - p[i].y);
            // q.x < the edge's x at q.y, with the sign of the edge's height taken in.
            if ((p[j].y > p[i].y) ? lhs < rhs : lhs > rhs) in = !in;
        }
    }
    return in;
}

bool lineHit(DRAWOBJ& o, POINT pt) {
    const int x1 = o[1], y1 = o[2], x2 = o[3], y2 = o[4];
    // Whole-number division makes the slope 0 for lines flatter than 45 degrees, which get a band
    // 90 units above and below; steeper ones get it left and right. From (0, 0) to (300, 100) the
    // slope is 0, and in steps of 30 units the band runs from -3 to 3 at the start and from 0 to 6
    // at the end.
    const int slope = x2 == x1 ? 99 : (y2 - y1) / (x2 - x1);
    const int dx = slope == 0 ? 0 : 90, dy = slope == 0 ? 90 : 0;
    const POINT band[4] = {{(x1 - dx) / 30, (y1 - dy) / 30},
                           {(x1 + dx) / 30, (y1 + dy) / 30},
                           {(x2 + dx) / 30, (y2 + dy) / 30},
                           {(x2 - dx) / 30, (y2 - dy) / 30}};
    return insideAlternate(band, 4, POINT{pt.x / 30, pt.y / 30});
}

bool shapeHit(DRAWOBJ& o, DRAWOBJKIND kind, POINT pt) {
    RECT r{o.nDOLeft(kind), o.nDOTop(kind), o.nDORight(), o.nDOBottom()};
    NormalizeRect(&r, 1);
    // The inside counts as a hit too, and a circle is tested by its bounding rectangle. With right
    // at 500, x 549 hits and 550 does not.
    return pt.x >= r.left - 50 && pt.x < r.right + 50 && pt.y >= r.top - 50 && pt.y < r.bottom + 50;
}

// The handle points of an object in chart units: a line's two ends, a box's corners
// (top-left, top-right, bottom-right, bottom-left), a circle's side midpoints (top, right,
// bottom, left).
int handlePoints(DRAWOBJ& o, DRAWOBJKIND kind, POINT out[4]) {
    // Returns how many points were filled; for a line out[2] and out[3] stay unset. The order must
    // match the grab words, which are written by the same index.
    if (kind == DRAWOBJ_LINE) {
        out[0] = {o[1], o[2]};
        out[1] = {o[3], o[4]};
        return 2;
    }
    const int l = o.nDOLeft(kind), t = o.nDOTop(kind), r = o.nDORight(), b = o.nDOBottom();
    if (kind == DRAWOBJ_BOX) {
        out[0] = {l, t};
        out[1] = {r, t};
        out[2] = {r, b};
        out[3] = {l, b};
        return 4;
    }
    const int mx = (l + r) / 2, my = (t + b) / 2;
    out[0] = {mx, t};
    out[1] = {r, my};
    out[2] = {mx, b};
    out[3] = {l, my};
    return 4;
}

void invertOnPane(DRAWOBJ& o, DRAWOBJKIND kind, HWND pane) {
    if (!pane) return;
    HDC dc = GetDC(pane);
    if (!dc) return;
    const SCHED& s = *lpSched;
    InvertObjectHandles(dc, o, kind, s.nScrollX * nScrollUnitX, s.nScrollY * nScrollUnitY);
    ReleaseDC(pane, dc);
}

} // namespace

// A type or chart that cannot be used leaves kind_ unset, without a lock. mine_ is read before
// locking so that a nested list leaves the outer lock in place.
DrawObjList::DrawObjList(int nType) {
    if (nType < 1 || nType > 3 || !bChartLocked || !lpSched) return;
    kind_ = nType - 1;
    const ListFields& f = kFields[kind_];
    mine_ = !(lpSched->*f.locked);
    f.lock();
}

DrawObjList::~DrawObjList() {
    // The chart is tested again because it may have gone while this object lived.
    if (kind_ >= 0 && mine_ && bChartLocked && lpSched) kFields[kind_].unlock();
}

int DrawObjList::last() const {
    if (kind_ < 0) return -1;
    const ListFields& f = kFields[kind_];
    const SCHED& s = *lpSched;
    if (!(s.*f.records)) return -1;
    return std::min<int>(s.*f.last, RecordsIn(s.*f.bytes, kDrawObjBytes) - 1);
}

// No range check: the list must be valid and i must lie between 0 and last().
DRAWOBJ& DrawObjList::at(int i) const { return (lpSched->*kFields[kind_].records)[i]; }
// The stored field itself, for writing; last() may give less when the block is smaller.
int16_t& DrawObjList::lastField() const { return lpSched->*kFields[kind_].last; }
int16_t& DrawObjList::selected() const { return lpSched->*kFields[kind_].selected; }
const int16_t* DrawObjList::defaults() const { return (lpSched->*kFields[kind_].defaults).data(); }

int PointNearHandle(int x, int y, POINT pt, int d) {
    // A square test with the limit included: with d 150, a handle at x 1000 takes 850 to 1150.
    return std::abs(pt.x - x) <= d && std::abs(pt.y - y) <= d ? 1 : 0;
}

void InvertObjectHandles(HDC hdc, DRAWOBJ& o, DRAWOBJKIND kind, int offX, int offY) {
    POINT pts[4];
    const int n = handlePoints(o, kind, pts);
    for (int i = 0; i < n; ++i) {
        const int x = LogicalToDeviceX(static_cast<int16_t>(pts[i].x)) - offX;
        const int y = LogicalToDeviceY(static_cast<int16_t>(pts[i].y)) - offY;
        // Five pixels each way, from x - 1 to x + 3, as the right and bottom edges are left out. A
        // second call at the same place erases the squares.
        const RECT sq{x - 1, y - 1, x + 4, y + 4};
        InvertRect(hdc, &sq);
    }
}

RECT ObjectPaneRect(DRAWOBJ& o, DRAWOBJKIND kind) {
    // A line's ends are kept in their order, so left may exceed right; callers that need an
    // ordered rectangle normalise it.
    if (kind == DRAWOBJ_LINE) return {PaneX(o[1]), PaneY(o[2]), PaneX(o[3]), PaneY(o[4])};
    return {PaneX(o.nDOLeft(kind)), PaneY(o.nDOTop(kind)), PaneX(o.nDORight()), PaneY(o.nDOBottom())};
}

int ShowObjectHandles(int nType, int nIndex, HWND hwndPane) {
    DrawObjList list(nType);
    // The selected object is refused because its squares already show, and inverting them again
    // would erase them.
    if (!list.valid() || nIndex < 0 || nIndex > list.last() || nIndex == list.selected()) return 0;
    invertOnPane(list.at(nIndex), list.kind(), hwndPane);
    return 1;
}

void HideObjectHandles(int nType, int nIndex, HWND hwndPane) {
    DrawObjList list(nType);
    if (!list.valid()) return;
    if (nIndex >= 0 && nIndex <= list.last()) invertOnPane(list.at(nIndex), list.kind(), hwndPane);
    list.selected() = -1;
}

int HitTestDrawObjects(int nType, POINT pt, HWND hwndPane) {
    DrawObjList list(nType);
    if (!list.valid()) return -1;
    SCHED& s = *lpSched;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const int last = list.last();
    // The lowest index wins. If 2, 5 and 7 overlap, a plain press gives 2, and Ctrl presses step
    // to 5, then 7, then -1.
    for (int i = 0; i <= last; ++i) {
        DRAWOBJ& o = list.at(i);
        if (o.nDOPage() != s.nCurPage) continue;
        const bool hit = list.kind() == DRAWOBJ_LINE ? lineHit(o, pt) : shapeHit(o, list.kind(), pt);
        if (!hit) continue;
        if (ctrl && i <= list.selected()) continue;
        const int16_t saved = list.selected();
        if (ctrl) list.selected() = -1;
        ShowObjectHandles(nType, i, hwndPane);
        // The selection is put back, as choosing it is left to the caller.
        list.selected() = saved;
        const int k = list.kind();
        ClearObjectGrabs(s, k);
        POINT handles[4];
        const int n = handlePoints(o, list.kind(), handles);
        for (int h = 0; h < n; ++h) {
            // Handles are tested only after the object itself was hit, so the reach of 150 does
            // not widen the hit area. Several grabs can be set at once on a small object.
            const int16_t near = static_cast<int16_t>(PointNearHandle(handles[h].x, handles[h].y, pt, 150));
            if (k == 0) (h == 0 ? bLineObjStartGrab(s) : bLineObjEndGrab(s)) = near;
            else if (k == 1) aBoxObjGrab(s, h) = near;
            else aCircleObjGrab(s, h) = near;
        }
        return i;
    }
    return -1;
}
