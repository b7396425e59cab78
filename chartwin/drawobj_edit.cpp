/*
 * Creates, deletes, moves and resizes the line, box and circle objects in answer to mouse presses,
 * moves and releases. A press either picks an object, which also sets its grab words, or starts a
 * rubber band; moves only invert outlines on the pane; the release writes the record. Between
 * those steps the state lives in theMouse (anchor, last outline, new place) and in the drag words
 * of the chart record. Kinds count 0 to 2 in the helpers here, while the list calls take 1 to 3,
 * hence the k + 1. Code that has run a call which might change the chart fetches it again through
 * chart().
 */
#include "chartwin/drawobj_edit.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/drawobj_draw.h"
#include "chartwin/drawobj_drag_words.h"
#include "chartwin/drawobj_hit.h"
#include "chartwin/drawobj_draw.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/undo_copies.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "render/pens.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "chartwin/drawobj_dialogs.h"
#include "shell/program_state.h"

#include <array>
#include <cmath>

namespace {

// Null unless the current chart is locked, so one test covers both conditions. Callers ask again
// after messages, menu updates and list growth instead of trusting an older pointer.
SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// The selections the press found before it cleared the selection (Ctrl held), -1 none.
std::array<int16_t, 3> rememberedSelection{-1, -1, -1};

// The scroll position in pixels: added to a pane pixel it gives the place on the whole chart.
int scrollX(const SCHED& s) { return s.nScrollX * nScrollUnitX; }
int scrollY(const SCHED& s) { return s.nScrollY * nScrollUnitY; }

// Chart units of a pane pixel (the press form and the commit form with one pixel added).
int16_t chartX(const SCHED& s, int x, int extra = 0) {
    // The scroll is added before the conversion, and the sum is narrowed to 16 bits for it.
    return DeviceToLogicalX(static_cast<int16_t>(x + extra + scrollX(s)));
}
int16_t chartY(const SCHED& s, int y, int extra = 0) {
    return DeviceToLogicalY(static_cast<int16_t>(y + extra + scrollY(s)));
}

double distance(int x1, int y1, int x2, int y2) {
    const double dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

// Normalising comes first because growing a reversed rectangle would shrink it: left 50 and right
// 10 grown by 4 would give 46 and 14, where the ordered form gives 6 and 54.
RECT grown(RECT r, int by) {
    NormalizeRect(&r, 1);
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The outline of kind k (0 line, 1 box, 2 circle) between two points, in the current pen.
void drawOutline(HDC dc, int k, int x1, int y1, int x2, int y2) {
    // A line keeps its two points in the order given, since swapping coordinates would tilt it the
    // other way; the other kinds may come with reversed corners and are ordered first.
    if (k == 0) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    } else if (k == 1) {
        DrawHollowRect(dc, x1, y1, x2, y2);
    } else {
        // With a filled brush the inverting mode would flip the whole inside of the ellipse and
        // not just its outline.
        const HBRUSH old = SelectObject(dc, HBRUSH(GetStockObject(HOLLOW_BRUSH)));
        RECT r{x1, y1, x2, y2};
        NormalizeRect(&r, 1);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
    }
}

// The object's own pen: a line's pattern and colour, a box's or circle's border.
void selectObjectPen(HDC dc, int k, DRAWOBJ& o) {
    if (k == 0) SelectChartPen(dc, o.linePattern(), o.lineColor());
    else SelectChartPen(dc, o.borderPattern(), o.borderColor());
}

// The kind whose object is being moved or resized (-1 none), with its selected index.
int draggedKind(SCHED& s) {
    // A move or resize word counts only together with a selected object, so a non-negative result
    // guarantees that selectedOf gives an index of 0 or more. It may still lie beyond the list's
    // end, which callers check.
    if ((bLineObjMove(s) || bLineObjEndDrag(s)) && s.nSelLineObj >= 0) return 0;
    if ((bBoxObjMove(s) || bBoxObjResize(s)) && s.nSelBoxObj >= 0) return 1;
    if ((bCircleObjMove(s) || bCircleObjResize(s)) && s.nSelCircleObj >= 0) return 2;
    return -1;
}

// Returns a reference into the record, so assigning to the result changes the chart's selection.
int16_t& selectedOf(SCHED& s, int k) { return k == 0 ? s.nSelLineObj : k == 1 ? s.nSelBoxObj : s.nSelCircleObj; }

// Inverts the outline at rcXor on pane with the object's pen.
void invertXorOutline(HWND pane, int k) {
    SCHED* s = chart();
    if (!s || theMouse.rcXor.none() || !pane) return;
    DrawObjList list(k + 1);
    const int i = selectedOf(*s, k);
    if (i < 0 || i > list.last()) return;
    HDC dc = GetDC(pane);
    if (!dc) return;
    selectObjectPen(dc, k, list.at(i));
    // R2_NOT inverts the pixels under the pen, so drawing the same outline a second time with the
    // same pen restores them. The pen's colour plays no part; its pattern does, which is why the
    // object's own pen is selected first.
    SetROP2(dc, R2_NOT);
    const XorRect& r = theMouse.rcXor;
    drawOutline(dc, k, r.x1, r.y1, r.x2, r.y2);
    ReleaseDC(pane, dc);
}

// The flag that RubberBandPress sets is the sole record of which kind is being drawn; -1 means
// that no band is active.
int rubberKind(SCHED& s) {
    for (int k = 0; k < 3; ++k)
        if (nRubberFlag(s, k)) return k;
    return -1;
}

void invertRubber(HDC dc, int k, POINT to) {
    drawOutline(dc, k, theMouse.ptAnchor.x, theMouse.ptAnchor.y, to.x, to.y);
}

// Resets the move and resize words together with the grabs; a grab left set would turn a later
// move of the object into a resize.
void clearDragWords(SCHED& s, int k) {
    if (k == 0) bLineObjMove(s) = bLineObjEndDrag(s) = 0;
    else if (k == 1) bBoxObjMove(s) = bBoxObjResize(s) = 0;
    else bCircleObjMove(s) = bCircleObjResize(s) = 0;
    ClearObjectGrabs(s, k);
}

} // namespace

int AddDrawObject(int nType) {
    SCHED* s = chart();
    if (!s || nType < 1 || nType > 3) return 0;
    int16_t& last = nType == 1 ? s->nLineObjLast : nType == 2 ? s->nBoxObjLast : s->nCircleObjLast;
    const UINT message = static_cast<UINT>(101 + nType);
    if (last >= 1000) {
        ShowMessageById(hwndFrame, message, kMessageStop);
        return 0;
    }
    // The index is raised before the list grows and taken back if growing fails, so a failure
    // leaves the count as it was. From a last index of 4, success leaves 5, and record 5 is still
    // to be filled.
    ++last;
    BOOL grown = FALSE;
    switch (nType) {
    // Each list is unlocked before its block is grown.
    case 1: UnlockLineObjects(); grown = GrowLineObjects(); break;
    case 2: UnlockBoxObjects(); grown = GrowBoxObjects(); break;
    default: UnlockCircleObjects(); grown = GrowCircleObjects(); break;
    }
    // The chart is fetched again after the growth, and nothing more is touched if it is gone.
    if (!(s = chart())) return 0;
    if (!grown) {
        --last;
        ShowMessageById(hwndFrame, message, kMessageStop);
        return 0;
    }
    s->bModified = 1;
    return 1;
}

int DeleteDrawObject(int nType, int nIndex, HWND hwndPane) {
    DrawObjList list(nType);
    if (!list.valid()) return 0;
    const int last = list.last();
    // An index outside the list counts as done and returns 1; 0 is kept for a list that cannot be
    // used.
    if (nIndex < 0 || last < 0 || nIndex > last) return 1;
    HideObjectHandles(nType, nIndex, hwndPane);
    // The place has to be taken before the records move down, because afterwards nIndex names the
    // next object. The margin of 4 covers the handle squares, which reach 3 pixels past their
    // point.
    const RECT place = grown(ObjectPaneRect(list.at(nIndex), list.kind()), 4);
    // Deleting 1 from records 0 to 3 copies 2 to 1 and 3 to 2 and leaves a last index of 2. The
    // block itself keeps its size here.
    for (int i = nIndex; i < last; ++i) list.at(i) = list.at(i + 1);
    list.lastField() = static_cast<int16_t>(last - 1);
    SCHED& s = *lpSched;
    s.bModified = 1;
    if (s.hwndMainPane) InvalidateRect(s.hwndMainPane, &place, TRUE);
    return 1;
}

void DrawHollowRect(HDC hdc, int left, int top, int right, int bottom) {
    RECT r{left, top, right, bottom};
    NormalizeRect(&r, 1);
    const HBRUSH old = SelectObject(hdc, HBRUSH(GetStockObject(HOLLOW_BRUSH)));
    Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    SelectObject(hdc, old);
}

// Has to run before the press clears the selection, as DrawObjectPress restores these values to
// find the next object of a stack. Without Ctrl the three entries become -1, so an old selection
// cannot leak into a later press.
void RememberObjectSelection(bool ctrlHeld) {
    SCHED* s = chart();
    for (int k = 0; k < 3; ++k)
        rememberedSelection[static_cast<size_t>(k)] = ctrlHeld && s ? selectedOf(*s, k) : int16_t{-1};
}

// Tries lines, then boxes, then circles, and stops at the first hit, so a line wins over a box at
// the same point. A kind without a hit loses its selection on the way.
bool DrawObjectPress(HWND pane, UINT msg, int x, int y) {
    SCHED* s = chart();
    if (!s) return false;
    const POINT pt{chartX(*s, x), chartY(*s, y)};
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    static constexpr int16_t kinds[3] = {SEL_LINEOBJ, SEL_BOXOBJ, SEL_CIRCLEOBJ};
    for (int k = 0; k < 3; ++k) {
        // Boxes and circles are tried in the main pane only; lines are tried in whichever pane is
        // current.
        if (k > 0 && hwndCurrentPane != s->hwndMainPane) break;
        int16_t& sel = selectedOf(*s, k);
        if (ctrl && rememberedSelection[static_cast<size_t>(k)] >= 0) sel = rememberedSelection[static_cast<size_t>(k)];
        const int hit = HitTestDrawObjects(k + 1, pt, pane);
        if (!(s = chart())) return true;
        int16_t& selected = selectedOf(*s, k);
        selected = -1;
        if (hit < 0) continue;
        selected = static_cast<int16_t>(hit);
        s->nSelKind = kinds[k];
        UpdateMenus();
        if (!(s = chart())) return true;
        {
            // The block ends the list lock before the dialog can run. The outline starts at the
            // object's present place, so the first drag step inverts that place along with the new
            // one.
            DrawObjList list(k + 1);
            const RECT r = ObjectPaneRect(list.at(hit), list.kind());
            theMouse.rcXor = XorRect{r.left, r.top, r.right, r.bottom};
        }
        if (msg == WM_LBUTTONDBLCLK) {
            // The dialog edits this object, not the defaults for new ones.
            RunObjectAttribDialog(k + 1, pane);
            // With the button taken as released, moves after the dialog do not start a drag.
            bMouseDown = 0;
        }
        return true;
    }
    return false;
}

bool RubberBandPress(HWND, UINT, int, int) {
    SCHED* s = chart();
    if (!s) return false;
    theMouse.ptAnchor = ptPress;
    // An x of -10000 marks that no band is on the screen yet, so the first move has nothing to
    // erase.
    theMouse.ptRubberEnd = POINT{-10000, -10000};
    // A tool other than line or box is taken as the circle, so the caller must have checked that a
    // drawing tool is active.
    const int k = s->nTool == TOOL_LINE ? 0 : s->nTool == TOOL_BOX ? 1 : 2;
    nRubberFlag(*s, k) = 1;
    return true;
}

void RubberBandMove(HWND pane, int x, int y) {
    SCHED* s = chart();
    if (!s) return;
    const int k = rubberKind(*s);
    if (k < 0) return;
    HDC dc = GetDC(pane);
    if (!dc) return;
    SetROP2(dc, R2_NOT);
    const bool shown = theMouse.ptRubberEnd.x != -10000;
    // The new and the old band are both inverted, and inversions give the same final pixels in
    // either order; the order changes just what shows in between.
    if (k == 0) {
        invertRubber(dc, k, POINT{x, y});
        if (shown) invertRubber(dc, k, theMouse.ptRubberEnd);
    } else {
        if (shown) invertRubber(dc, k, theMouse.ptRubberEnd);
        invertRubber(dc, k, POINT{x, y});
    }
    ReleaseDC(pane, dc);
    // The end point is stored after drawing because the next move, or the release, must invert
    // exactly this band to erase it.
    theMouse.ptRubberEnd = POINT{x, y};
}

// Shows where the selected object would go. The new place is worked out each time from the
// unchanged record plus the whole drag distance, so steps do not add up rounding, and the record
// itself waits for DrawObjectRelease.
bool DrawObjectDragMove(HWND pane, int, int) {
    SCHED* s = chart();
    if (!s || !bMouseDown || !s->bObjectSelect) return false;
    int k = -1;
    for (int i = 0; i < 3 && k < 0; ++i)
        if (selectedOf(*s, i) >= 0) k = i;
    if (k < 0) return false;
    // Small jitters of a click do not shift the object: the first moves are swallowed without
    // setting a move word, so the release finds no drag.
    if (nDragMoves < 5) return true;
    DrawObjList list(k + 1);
    const int i = selectedOf(*s, k);
    if (i > list.last()) return true;
    DRAWOBJ& o = list.at(i);
    RECT r = ObjectPaneRect(o, list.kind());
    const int dx = theMouse.ptDragDelta.x, dy = theMouse.ptDragDelta.y;
    auto moveAll = [&] { r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
    if (k == 0) {
        const bool start = bLineObjStartGrab(*s) != 0, end = bLineObjEndGrab(*s) != 0;
        // Either grabbed end follows the pointer while the other stays. On a short line both ends
        // can be grabbed at once, and then both move.
        if (start || end) {
            bLineObjEndDrag(*s) = 1;
            if (start) r.left += dx, r.top += dy;
            if (end) r.right += dx, r.bottom += dy;
        } else {
            bLineObjMove(*s) = 1;
            moveAll();
        }
    } else {
        bool any = false;
        for (int g = 0; g < 4; ++g) any = any || (k == 1 ? aBoxObjGrab(*s, g) : aCircleObjGrab(*s, g)) != 0;
        if (!any) {
            (k == 1 ? bBoxObjMove(*s) : bCircleObjMove(*s)) = 1;
            moveAll();
        } else if (k == 1) {
            // A corner moves the two sides that meet there. Grabbing the top-right one with dx 10
            // and dy -5 shifts right by 10 and top by -5; left and bottom stay.
            bBoxObjResize(*s) = 1;
            if (aBoxObjGrab(*s, 0)) r.left += dx, r.top += dy;
            if (aBoxObjGrab(*s, 1)) r.right += dx, r.top += dy;
            if (aBoxObjGrab(*s, 2)) r.right += dx, r.bottom += dy;
            if (aBoxObjGrab(*s, 3)) r.left += dx, r.bottom += dy;
        } else {
            // A side handle moves its own side alone, so the other distance is ignored: the right
            // handle takes dx and drops dy.
            bCircleObjResize(*s) = 1;
            if (aCircleObjGrab(*s, 0)) r.top += dy;
            if (aCircleObjGrab(*s, 1)) r.right += dx;
            if (aCircleObjGrab(*s, 2)) r.bottom += dy;
            if (aCircleObjGrab(*s, 3)) r.left += dx;
        }
    }
    // Stored before the device context is asked for, so the release knows the new place even if
    // nothing could be drawn. The sides may be reversed here when a handle was pulled past the
    // opposite side.
    theMouse.rcDragNew = r;
    HDC dc = GetDC(pane);
    if (!dc) return true;
    selectObjectPen(dc, k, o);
    SetROP2(dc, R2_NOT);
    drawOutline(dc, k, r.left, r.top, r.right, r.bottom);
    const XorRect old = theMouse.rcXor;
    if (!old.none()) drawOutline(dc, k, old.x1, old.y1, old.x2, old.y2);
    ReleaseDC(pane, dc);
    // rcXor must match what is really on the screen, so it changes only after the drawing; the
    // next step erases this outline.
    theMouse.rcXor = XorRect{r.left, r.top, r.right, r.bottom};
    return true;
}

// Erases the band, then appends and fills a record if the drag was long enough. A band that is too
// short or a list that cannot grow still ends the drag and clears the flag.
bool RubberBandRelease(HWND pane, int x, int y) {
    SCHED* s = chart();
    if (!s) return false;
    const int k = rubberKind(*s);
    if (k < 0) return false;
    const POINT anchor = theMouse.ptAnchor;
    if (theMouse.ptRubberEnd.x != -10000) {
        if (HDC dc = GetDC(pane)) {
            SetROP2(dc, R2_NOT);
            invertRubber(dc, k, theMouse.ptRubberEnd);
            ReleaseDC(pane, dc);
        }
        theMouse.ptRubberEnd = POINT{-10000, -10000};
    }
    // The length is measured in chart units, so the limit does not depend on how many pixels a
    // unit takes. Exactly 45 is still too short.
    const double d = distance(chartX(*s, anchor.x), chartY(*s, anchor.y), chartX(*s, x), chartY(*s, y));
    if (d > 45.0 && AddDrawObject(k + 1) && (s = chart())) {
        DrawObjList list(k + 1);
        const int i = list.last();
        if (i >= 0) {
            DRAWOBJ& o = list.at(i);
            const int16_t ax = chartX(*s, anchor.x, 1), ay = chartY(*s, anchor.y, 1);
            const int16_t rx = chartX(*s, x, 1), ry = chartY(*s, y, 1);
            if (k == 0) {
                // The line keeps the direction of the drag, because the arrow heads are chosen by
                // first and second end.
                o[1] = ax, o[2] = ay, o[3] = rx, o[4] = ry;
            } else {
                RECT n{ax, ay, rx, ry};
                NormalizeRect(&n, 1);
                o.nDOLeft(list.kind()) = static_cast<int16_t>(n.left);
                o.nDOTop(list.kind()) = static_cast<int16_t>(n.top);
                o.nDORight() = static_cast<int16_t>(n.right);
                o.nDOBottom() = static_cast<int16_t>(n.bottom);
            }
            // Words 5 to 7 take the kind's three default attributes. They and the page must be set
            // before the draw call, which reads the pen from the record.
            for (int a = 0; a < 3; ++a) o[static_cast<size_t>(5 + a)] = list.defaults()[a];
            o.nDOPage() = s->nCurPage;
            if (HDC dc = GetDC(pane)) {
                if (k == 0) DrawLineObject(dc, i, 0);
                else if (k == 1) DrawBoxObject(dc, i, 0);
                else DrawCircleObject(dc, i, 0);
                ReleaseDC(pane, dc);
            }
        }
    }
    if ((s = chart())) nRubberFlag(*s, k) = 0;
    bMouseDown = 0;
    return true;
}

bool DrawObjectRelease(HWND, int, int) {
    SCHED* s = chart();
    if (!s) return false;
    const int k = draggedKind(*s);
    // A click that never became a drag has set no move word, so it returns false here and leaves
    // the selection alone.
    if (k < 0) return false;
    DrawObjList list(k + 1);
    const int i = selectedOf(*s, k);
    if (i <= list.last()) {
        DRAWOBJ& o = list.at(i);
        const DRAWOBJKIND kind = list.kind();
        const HWND main = s->hwndMainPane;
        // Taken while the record still holds the old coordinates. Repainting the old and the new
        // place removes the inverted outlines, so no erasing inversion is needed.
        const RECT old = grown(ObjectPaneRect(o, kind), 4);
        if (main) InvalidateRect(main, &old, TRUE);
        const RECT& n = theMouse.rcDragNew;
        // Left, top, right, bottom (a line's two ends) in chart units, then changed.
        int c[4] = {kind == DRAWOBJ_LINE ? o[1] : o.nDOLeft(kind), kind == DRAWOBJ_LINE ? o[2] : o.nDOTop(kind),
                    o.nDORight(), o.nDOBottom()};
        const int nx1 = chartX(*s, n.left, 1), ny1 = chartY(*s, n.top, 1);
        const int nx2 = chartX(*s, n.right, 1), ny2 = chartY(*s, n.bottom, 1);
        // c starts with the stored values and only the grabbed sides are replaced; the others keep
        // their exact chart units and do not pass through pixels and back.
        auto takeAll = [&] { c[0] = nx1, c[1] = ny1, c[2] = nx2, c[3] = ny2; };
        if (k == 0) {
            const bool moved = bLineObjMove(*s) != 0;
            if (moved || bLineObjStartGrab(*s)) c[0] = nx1, c[1] = ny1;
            if (moved || bLineObjEndGrab(*s)) c[2] = nx2, c[3] = ny2;
        } else if (k == 1) {
            if (bBoxObjMove(*s)) takeAll();
            else {
                if (aBoxObjGrab(*s, 0)) c[0] = nx1, c[1] = ny1;
                if (aBoxObjGrab(*s, 1)) c[2] = nx2, c[1] = ny1;
                if (aBoxObjGrab(*s, 2)) c[2] = nx2, c[3] = ny2;
                if (aBoxObjGrab(*s, 3)) c[0] = nx1, c[3] = ny2;
            }
        } else {
            if (bCircleObjMove(*s)) takeAll();
            else {
                if (aCircleObjGrab(*s, 0)) c[1] = ny1;
                if (aCircleObjGrab(*s, 1)) c[2] = nx2;
                if (aCircleObjGrab(*s, 2)) c[3] = ny2;
                if (aCircleObjGrab(*s, 3)) c[0] = nx1;
            }
        }
        if (k != 0) {
            RECT r{c[0], c[1], c[2], c[3]};
            // A handle pulled past the opposite side is put in order here: left 500 and right 300
            // are stored as 300 and 500. Lines are left out to keep their direction.
            NormalizeRect(&r, 1);
            c[0] = r.left, c[1] = r.top, c[2] = r.right, c[3] = r.bottom;
        }
        // An object squeezed to a diagonal of 45 units or less keeps its old record, and neither
        // the undo nor the modified flag is touched.
        if (distance(c[0], c[1], c[2], c[3]) > 45.0) {
            const UndoRect undo = UndoRectAt(*s, k);
            // The undo copy has to come before the new coordinates are written. It takes words 1
            // to 4 in their stored order.
            for (int w = 0; w < 4; ++w) undo.coord(w) = o[static_cast<size_t>(w + 1)];
            undo.index() = static_cast<int16_t>(i);
            // Relies on the undo codes for line, box and circle moves following one another in
            // that order.
            s->nUndoKind = static_cast<int16_t>(UNDO_LINEMOVE + k);
            if (kind == DRAWOBJ_LINE) {
                o[1] = static_cast<int16_t>(c[0]), o[2] = static_cast<int16_t>(c[1]);
            } else {
                o.nDOLeft(kind) = static_cast<int16_t>(c[0]);
                o.nDOTop(kind) = static_cast<int16_t>(c[1]);
            }
            o[3] = static_cast<int16_t>(c[2]);
            o[4] = static_cast<int16_t>(c[3]);
            s->bModified = 1;
        }
        const RECT now = grown(theMouse.rcDragNew, 4);
        if (main) InvalidateRect(main, &now, TRUE);
    }
    bMouseDown = 0;
    // The object ends up deselected. The words and rcXor are reset even when the index was out of
    // range, so no drag state outlives the release.
    selectedOf(*s, k) = -1;
    clearDragWords(*s, k);
    theMouse.rcXor = XorRect{};
    return true;
}

bool DrawObjectAutoScroll(HWND pane, WPARAM hit, int, int) {
    SCHED* s = chart();
    if (!s || s->nTool != TOOL_OBJECTS || !bMouseDown) return false;
    const int k = draggedKind(*s);
    if (k < 0) return false;
    // Still returns true when no step is due, so the drag keeps hold of the event.
    if (!theMouse.bAutoScrollArmed || (hit != HTVSCROLL && hit != HTHSCROLL)) return true;
    // The vertical scroll bar stands at the pane's right edge, so a pointer over it asks for a
    // step to the right.
    const bool right = hit == HTVSCROLL;
    bKeepSelection = 1;
    // The outline is taken off before the pixels move; otherwise a copy of it would scroll along
    // with the picture. It is put back from rcXor after a scroll that reports success.
    invertXorOutline(pane, k);
    if (ScrollMainPaneUnderDrag(right)) invertXorOutline(pane, k);
    bKeepSelection = 0;
    // One step is served per arming; the flag must be set again before the next one.
    theMouse.bAutoScrollArmed = 0;
    return true;
}

void CancelDrawObjectDrag(HWND pane) {
    SCHED* s = chart();
    if (!s) return;
    // The pane may have been repainted since the feedback was drawn (another chart came
    // up over it): a repaint, not another inversion, takes it away.
    const bool outline = draggedKind(*s) >= 0 && !theMouse.rcXor.none();
    // Both tests must come before the flags are cleared, since they read them. The record needs no
    // restoring: a drag writes its coordinates only on release.
    const bool band = rubberKind(*s) >= 0 && theMouse.ptRubberEnd.x != -10000;
    if ((outline || band) && pane) InvalidateRect(pane, nullptr, TRUE);
    theMouse.ptRubberEnd = POINT{-10000, -10000};
    ClearDrawObjectDragFlags();
    if ((s = chart()))
        for (int i = 0; i < 3; ++i) ClearObjectGrabs(*s, i);
    theMouse.rcXor = XorRect{};
}
