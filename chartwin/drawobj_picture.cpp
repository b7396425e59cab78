/*
 * Lets the user pick up a picture or free text, drag it, pull a picture's corner, and place an
 * imported picture. A press finds the object under ptMouse, takes a device context on the pane and
 * inverts a frame there; move steps shift the frame, and the release erases it and settles the new
 * rectangle in chart units. Between these calls theMouse carries the drag, with rcXor as the frame
 * now on screen. Erasing means drawing the same frame again, so rcXor must match what was last
 * drawn. Blocks are locked around their use, and the chart pointer is fetched anew after a dialog.
 */
#include "chartwin/drawobj_picture.h"

#include "chartwin/chart_modes.h"
#include "chartwin/cursor_cache.h"
#include "chartwin/drawobj_draw.h"
#include "chartwin/free_text.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/record_sizes.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/undo_copies.h"
#include "platform/dlg.h"
#include "platform/image.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "render/chart_mapping.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/pens.h"
#include "shell/element_dialogs.h"
#include "shell/file_state.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Does not lock the chart itself: the answer is null unless a caller has locked it, and it must be
// asked again after anything that may have changed the current chart.
SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// The pane the drag DC belongs to.
HWND dragDcPane;

// ReleaseDC needs the window the DC came from, hence dragDcPane. When that window is gone only the
// variables are cleared, so a dead handle is not used again.
void releaseDragDc() {
    if (theMouse.hdcDrag && dragDcPane && IsWindow(dragDcPane)) ReleaseDC(dragDcPane, theMouse.hdcDrag);
    theMouse.hdcDrag = HDC{};
    dragDcPane = HWND{};
    bDragDcHeld = 0;
}

// The drag DC of pane: the one held is kept only when it is that pane's; any other is
// released first (a release lost elsewhere, or a flag cleared by a repaint).
void takeDragDc(HWND pane) {
    if (bDragDcHeld && theMouse.hdcDrag && dragDcPane == pane) return;
    releaseDragDc();
    HDC dc = GetDC(pane);
    // Without a DC bDragDcHeld stays 0, and invertFrame then draws nothing.
    if (!dc) return;
    SelectChartPen(dc, 0, nColorBlack);
    // R2_NOT inverts the pixels under the pen, so the same frame drawn twice restores the picture
    // below it.
    SetROP2(dc, R2_NOT);
    theMouse.hdcDrag = dc;
    dragDcPane = pane;
    bDragDcHeld = 1;
}

// The left edge alone tells whether a frame is on screen; a value below -9997 means none.
bool frameShown() { return theMouse.rcXor.x1 >= -9997; }

void invertFrame(int x1, int y1, int x2, int y2) {
    if (bDragDcHeld && theMouse.hdcDrag) DrawFrameLines(theMouse.hdcDrag, x1, y1, x2, y2);
}
void invertFrame(const XorRect& r) { invertFrame(r.x1, r.y1, r.x2, r.y2); }
void invertFrame(const RECT& r) { invertFrame(r.left, r.top, r.right, r.bottom); }

// Scroll positions count steps; multiplied by the pixels of a step they give the offset between
// pane and chart. With 3 steps of 10 pixels, pane x 50 lies at 80.
int sx(const SCHED& s) { return s.nScrollX * nScrollUnitX; }
int sy(const SCHED& s) { return s.nScrollY * nScrollUnitY; }
// Turns a pane pixel of the dragged frame into the chart unit stored in a record: the scroll
// offset and one pixel are added before the mapping. The sum is cut to 16 bits, so it must lie
// within that range.
int16_t commitX(const SCHED& s, int x) { return DeviceToLogicalX(static_cast<int16_t>(x + 1 + sx(s))); }
int16_t commitY(const SCHED& s, int y) { return DeviceToLogicalY(static_cast<int16_t>(y + 1 + sy(s))); }

// Locks a block for the time of a call.
template <void (*Lock)(), void (*Unlock)()>
class BlockLock {
  public:
    // mine_ is set before the body calls Lock, so it tells whether the block was unlocked on
    // entry. lpSched is read without a test: callers must have a chart already.
    explicit BlockLock(int16_t SCHED::*flag) : mine_(!(lpSched->*flag)) { Lock(); }
    // Unlocks only what this object locked, so an inner lock does not take the block away from an
    // outer one. A chart that was unlocked meanwhile is left alone.
    ~BlockLock() {
        if (mine_ && bChartLocked && lpSched) Unlock();
    }

  private:
    bool mine_;
};
using PictureLock = BlockLock<LockPictures, UnlockPictures>;
using FreeTextLock = BlockLock<LockFreeTexts, UnlockFreeTexts>;

// The last index that both the count and the block's size allow, or -1 without a block. With
// nPictureLast 5 and room for 4 records it gives 3. The block must be locked first, because
// lpPictures is tested.
int picturesHeld(const SCHED& s) {
    if (!s.lpPictures) return -1;
    return std::min<int>(s.nPictureLast, RecordsIn(s.dwBytesPictures, kGraphicObjBytes) - 1);
}
int freeTextsHeld(const SCHED& s) {
    if (!s.lpFreeTexts) return -1;
    return std::min<int>(s.nFreeTextLast, RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes) - 1);
}

// The edges come out as the record has them. A corner pulled past its opposite leaves left greater
// than right, so users that need an ordered rectangle call NormalizeRect.
RECT pictureRect(const GRAPHICOBJ& p) {
    return RECT{PaneX(p.nPicLeft), PaneY(p.nPicTop), PaneX(p.nPicRight), PaneY(p.nPicBottom)};
}
RECT freeTextRect(const FREETEXTOBJ& t) {
    return RECT{PaneX(t.nFTLeft), PaneY(t.nFTTop), PaneX(t.nFTRight), PaneY(t.nFTBottom)};
}

// The smallest rectangle holding a, b and p, grown by `by`.
RECT spanning(RECT a, RECT b, POINT p, int by) {
    // Once both copies are ordered, the minimum of the left and top edges and the maximum of the
    // right and bottom ones are enough. (10,10,50,40) and (60,20,100,50) with point (30,30) and by
    // 5 give (5,5,105,55).
    NormalizeRect(&a, 1);
    NormalizeRect(&b, 1);
    return RECT{std::min({a.left, b.left, p.x}) - by, std::min({a.top, b.top, p.y}) - by,
                std::max({a.right, b.right, p.x}) + by, std::max({a.bottom, b.bottom, p.y}) + by};
}
RECT asRect(const XorRect& r) { return RECT{r.x1, r.y1, r.x2, r.y2}; }

// Writes the dragged rectangle into the text's record and ends the selection. A press without any
// move also comes here; rcDragNew is then the rectangle showPictureFrame put there.
void commitFreeTextMove(HWND pane) {
    SCHED& s = *lpSched;
    s.bModified = 1;
    s.bCellEdit = 0;
    hwndEditPane = HWND{};
    FreeTextLock lock(&SCHED::bFreeTextsLocked);
    const int i = nHitFreeText;
    if (i >= 0 && i <= freeTextsHeld(s)) {
        FREETEXTOBJ& t = s.lpFreeTexts[i];
        // The old edges go to the undo copy before the record is overwritten below.
        const UndoRect undo = aUndoFreeTextRect(s);
        undo.coord(0) = t.nFTLeft, undo.coord(1) = t.nFTTop, undo.coord(2) = t.nFTRight, undo.coord(3) = t.nFTBottom;
        undo.index() = static_cast<int16_t>(i);
        const RECT& n = theMouse.rcDragNew;
        t.nFTLeft = commitX(s, n.left), t.nFTTop = commitY(s, n.top);
        t.nFTRight = commitX(s, n.right), t.nFTBottom = commitY(s, n.bottom);
        // Only from the third move on is the undo offered and the pane repainted; a shorter drag
        // leaves nUndoKind as it was.
        if (nDragMoves > 2) {
            s.nUndoKind = UNDO_FREETEXTMOVE;
            // Covers the place the text left, the frame where it was dropped and the press point,
            // so both the old and the new image are painted again.
            const RECT r = spanning(theMouse.rcDragOrig, asRect(theMouse.rcXor), ptPress, 10);
            InvalidateRect(pane, &r, TRUE);
        }
    }
    s.nSelFreeText = -1;
    nHitFreeText = -1;
}

// Writes the dragged rectangle into the picture's record. The undo copy is not taken here because
// HitTestPictures already recorded the old edges at the press.
void commitPictureMove() {
    SCHED& s = *lpSched;
    s.bModified = 1;
    PictureLock lock(&SCHED::bPicturesLocked);
    const int i = nHitPicture;
    if (i >= 0 && i <= picturesHeld(s)) {
        GRAPHICOBJ& p = s.lpPictures[i];
        const RECT& n = theMouse.rcDragNew;
        p.nPicLeft = commitX(s, n.left), p.nPicTop = commitY(s, n.top);
        p.nPicRight = commitX(s, n.right), p.nPicBottom = commitY(s, n.bottom);
        // Undo and repaint need more than five moves, since PictureDragMove ignores the first
        // four.
        if (nDragMoves > 5) {
            s.nUndoKind = UNDO_GRAPHICMOVE;
            const RECT r = spanning(theMouse.rcDragOrig, asRect(theMouse.rcXor), ptPress, 5);
            if (s.hwndMainPane) InvalidateRect(s.hwndMainPane, &r, TRUE);
        }
    }
    nHitPicture = -1;
}

// DragPictureCorner has already changed the record step by step, so only the undo kind and the
// repaint are left to do. The edges from before the drag are in the undo copy taken at the press.
void commitPictureResize() {
    SCHED& s = *lpSched;
    s.bModified = 1;
    PictureLock lock(&SCHED::bPicturesLocked);
    const int i = nHitPicture;
    if (i >= 0 && i <= picturesHeld(s)) {
        s.nUndoKind = UNDO_GRAPHICMOVE;
        // rcXorLast stands in for rcXor, which FrameDragRelease has reset by now.
        const RECT r = spanning(pictureRect(s.lpPictures[i]), theMouse.rcXorLast, ptPress, 5);
        if (s.hwndMainPane) InvalidateRect(s.hwndMainPane, &r, TRUE);
    }
    nHitPicture = -1;
}

// The working flags of GRAPHICATTRIB: all pages, background.
int16_t workAllPages = 0, workBackground = 0;
constexpr int kPicFileName = 502, kPicAllPages = 503, kPicBackground = 504;

// Starts a drag at rectangle r. Both drag rectangles begin there, so a release without a move
// still finds valid edges to commit. The frame is inverted once and then noted in rcXor, which is
// what the next step erases.
void showPictureFrame(HWND pane, const RECT& r) {
    takeDragDc(pane);
    theMouse.rcXor = XorRect{};
    theMouse.rcDragNew = theMouse.rcDragOrig = r;
    invertFrame(r);
    theMouse.rcXor = XorRect{r.left, r.top, r.right, r.bottom};
}

} // namespace

// Needs the picture block locked, since picturesHeld gives -1 without its pointer and the loop
// then does not run. Body hits are overwritten by later ones, while a corner hit returns at once,
// so a corner of a low index beats the body of a higher one.
int HitTestPictures(HWND) {
    SCHED* s = chart();
    if (!s) return -1;
    const int last = picturesHeld(*s);
    int found = -1;
    const int x = ptMouse.x, y = ptMouse.y;
    for (int i = 0; i <= last; ++i) {
        const GRAPHICOBJ& p = s->lpPictures[i];
        const int L = PaneX(p.nPicLeft), T = PaneY(p.nPicTop), R = PaneX(p.nPicRight), B = PaneY(p.nPicBottom);
        // Saves the edges and index at the press, because a corner drag overwrites them before the
        // release. CancelFrameDrag and the undo go back to this copy.
        auto record = [&] {
            const UndoRect undo = aUndoPictureRect(*s);
            undo.coord(0) = p.nPicLeft, undo.coord(1) = p.nPicTop, undo.coord(2) = p.nPicRight, undo.coord(3) = p.nPicBottom;
            undo.index() = static_cast<int16_t>(i);
        };
        // The edges themselves do not count as inside. The press offset is noted from the top left
        // corner: with the picture at (100, 50) and the press at (130, 60), ptDragDelta starts as
        // (30, 10).
        if (L < x && x < R && T < y && y < B) {
            found = i;
            theMouse.ptDragDelta = POINT{x - L, y - T};
            record();
        }
        theMouse.nPictureCorner = 0;
        // Less than 5 pixels to either side: an edge at 100 is met by 96 to 104.
        const auto near = [&](int a, int b) { return std::abs(a - b) < 5; };
        int corner = 0;
        // In a picture only a few pixels wide or high several corners match; the first in this
        // order is taken.
        if (near(x, L) && near(y, T)) corner = 1;
        else if (near(x, L) && near(y, B)) corner = 2;
        else if (near(x, R) && near(y, T)) corner = 3;
        else if (near(x, R) && near(y, B)) corner = 4;
        if (corner) {
            theMouse.nPictureCorner = static_cast<int16_t>(corner);
            // Recorded again here because a point just outside the picture failed the body test
            // above.
            record();
            return i;
        }
    }
    return found;
}

// Redraws the frame between the pointer and the opposite corner, then writes the pointer's corner
// into the record at once. Nothing keeps the edges in order, so pulling past the opposite corner
// crosses them.
void DragPictureCorner() {
    SCHED* s = chart();
    if (!s || !bDragDcHeld) return;
    PictureLock lock(&SCHED::bPicturesLocked);
    const int i = nHitPicture;
    if (i < 0 || i > picturesHeld(*s)) return;
    GRAPHICOBJ& p = s->lpPictures[i];
    if (theMouse.rcXor.x1 > -999) invertFrame(theMouse.rcXor);
    const int corner = theMouse.nPictureCorner;
    // The fixed point is the opposite corner: corners 1 and 2 are on the left, so x comes from the
    // right edge; 1 and 3 are at the top, so y comes from the bottom. For corner 3 the left and
    // bottom edges stay and the pointer sets the right and top.
    const int fx = corner <= 2 ? PaneX(p.nPicRight) : PaneX(p.nPicLeft);
    const int fy = corner == 1 || corner == 3 ? PaneY(p.nPicBottom) : PaneY(p.nPicTop);
    const XorRect frame{ptMouse.x, ptMouse.y, fx, fy};
    invertFrame(frame);
    theMouse.rcXor = frame;
    // The scroll offset is added because the pointer is in pane pixels while the mapping counts
    // from the chart's origin.
    const int16_t cx = DeviceToLogicalX(static_cast<int16_t>(ptMouse.x + sx(*s)));
    const int16_t cy = DeviceToLogicalY(static_cast<int16_t>(ptMouse.y + sy(*s)));
    (corner <= 2 ? p.nPicLeft : p.nPicRight) = cx;
    (corner == 1 || corner == 3 ? p.nPicTop : p.nPicBottom) = cy;
}

// Free texts are tried before pictures, so a text lying over a picture is the one picked. Corner
// and text selection are reset first, so a miss leaves nothing from an earlier press.
bool FrameObjectPress(HWND pane, UINT msg, int, int) {
    SCHED* s = chart();
    if (!s) return false;
    s->bFreeTextTool = 0;
    theMouse.nPictureCorner = 0;
    s->nSelFreeText = -1;
    {
        // The inner scope ends this lock before the dialog below can open.
        FreeTextLock lock(&SCHED::bFreeTextsLocked);
        nHitFreeText = static_cast<int16_t>(HitTestFreeTexts(pane, s->lpFreeTexts));
        s->nSelFreeText = nHitFreeText;
    }
    if (nHitFreeText >= 0 && nHitFreeText <= s->nFreeTextLast) {
        if (msg == WM_LBUTTONDBLCLK) {
            bUnscaledDrawing = 0;
            const int r = DialogBox(HINSTANCE{}, "FREETEXT", pane, FreeTextDlgProc);
            // The dialog runs its own message loop, so the chart is locked and its pointer fetched
            // again before anything is written to it.
            LockCurrentChart();
            if ((s = chart()) && r > 0) {
                s->bModified = 1;
                InvalidateChart();
            }
            bMouseDown = 0;
            if ((s = chart())) s->nSelFreeText = -1;
            nHitFreeText = -1;
            return true;
        }
        // Symbol and line selections end here, so the free text is the one selected object.
        s->nSelSymLast = s->nSelLineLast = -1;
        s->nSelKind = SEL_FREETEXT;
        RECT r{};
        {
            FreeTextLock lock(&SCHED::bFreeTextsLocked);
            // An index beyond what the block holds leaves r empty instead of reading past the end.
            if (nHitFreeText <= freeTextsHeld(*s)) r = freeTextRect(s->lpFreeTexts[nHitFreeText]);
        }
        rcEditedFreeText = r;
        showPictureFrame(pane, r);
        // Only one of the two hit indexes may stay set, because FrameDragRelease decides from them
        // what to commit.
        nHitPicture = -1;
        UpdateMenus();
        return true;
    }
    {
        PictureLock lock(&SCHED::bPicturesLocked);
        nHitPicture = static_cast<int16_t>(HitTestPictures(pane));
    }
    if (nHitPicture < 0 || nHitPicture > s->nPictureLast) {
        nHitPicture = -1;
        return false;
    }
    nHitFreeText = -1;
    s->nSelFreeText = -1;
    s->nSelSymLast = s->nSelLineLast = -1;
    if (msg == WM_LBUTTONDBLCLK) {
        bUnscaledDrawing = 0;
        const int r = DialogBox(HINSTANCE{}, "GRAPHICATTRIB", pane, GraphicAttribDlgProc);
        LockCurrentChart();
        // No repaint is asked for here: the dialog procedure invalidates the picture's area itself
        // on OK.
        if ((s = chart()) && r > 0) s->bModified = 1;
        bMouseDown = 0;
        nHitPicture = -1;
        return true;
    }
    // The commit at release sets nHitPicture back to -1, so the selection that later commands need
    // is kept apart in nSelPicture.
    s->nSelKind = SEL_GRAPHIC;
    nSelPicture = nHitPicture; // what Delete and Picture Options act on
    RECT r{};
    {
        PictureLock lock(&SCHED::bPicturesLocked);
        if (nHitPicture <= picturesHeld(*s)) r = pictureRect(s->lpPictures[nHitPicture]);
    }
    showPictureFrame(pane, r);
    UpdateMenus();
    return true;
}

bool PlacementMove() {
    if (!bPlacingPicture) return false;
    SetCursorCached(theProgram.hcurPlace);
    return true;
}

// Moves only the frame; the record waits for commitPictureMove. A corner grab is passed on to
// DragPictureCorner.
bool PictureDragMove(HWND) {
    SCHED* s = chart();
    if (!s || !bMouseDown || !s->bObjectSelect || nHitPicture < 0) return false;
    // The first four moves are taken but change nothing, so a slightly shaky click does not shift
    // the picture.
    if (nDragMoves < 5) return true;
    if (theMouse.nPictureCorner >= 1 && theMouse.nPictureCorner <= 4) {
        DragPictureCorner();
        return true;
    }
    PictureLock lock(&SCHED::bPicturesLocked);
    if (nHitPicture > picturesHeld(*s)) return true;
    // Each step starts from the stored rectangle, so ptDragDelta is the whole distance from there
    // and steps do not add up.
    RECT r = pictureRect(s->lpPictures[nHitPicture]);
    const POINT d = theMouse.ptDragDelta;
    r = RECT{r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
    theMouse.rcDragNew = r;
    // The new frame is drawn before the old one is erased. With inversion the order makes no
    // difference: pixels covered by both end up as they were.
    invertFrame(r);
    if (frameShown()) invertFrame(theMouse.rcXor);
    theMouse.rcXor = XorRect{r.left, r.top, r.right, r.bottom};
    return true;
}

// Works like the picture move but without a minimum number of moves. It goes by nSelFreeText,
// which the press sets to the same index as nHitFreeText.
bool FreeTextDragMove(HWND) {
    SCHED* s = chart();
    if (!s || !bMouseDown || !s->bObjectSelect || s->nSelFreeText < 0 || theMouse.nPictureCorner != 0) return false;
    FreeTextLock lock(&SCHED::bFreeTextsLocked);
    if (s->nSelFreeText > freeTextsHeld(*s)) return true;
    RECT r = freeTextRect(s->lpFreeTexts[s->nSelFreeText]);
    const POINT d = theMouse.ptDragDelta;
    r = RECT{r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
    theMouse.rcDragNew = r;
    invertFrame(r);
    if (frameShown()) invertFrame(theMouse.rcXor);
    theMouse.rcXor = XorRect{r.left, r.top, r.right, r.bottom};
    return true;
}

// Erases the frame, gives the DC back and commits whichever object the press had hit. False lets
// the rest of the release handling go on.
bool FrameDragRelease(HWND pane) {
    SCHED* s = chart();
    if (!s) return false;
    if (bDragDcHeld) {
        // The frame goes whenever it is shown, once, however short the drag.
        if (frameShown()) invertFrame(theMouse.rcXor);
        // Must follow the erasing above, because invertFrame draws only through the held DC. rcXor
        // keeps its value, as the commits still need it for the repaint area.
        releaseDragDc();
        s->bCellEdit = 0;
        hwndEditPane = HWND{};
        bMouseDown = 0;
        SetFocus(pane);
    }
    // SetFocus sends messages to other windows, so the chart is asked for again.
    if (!(s = chart())) return true;
    if (s->bObjectSelect) {
        const int corner = theMouse.nPictureCorner;
        const bool textHit = nHitFreeText >= 0 && nHitFreeText <= s->nFreeTextLast;
        const bool pictureHit = nHitPicture >= 0 && nHitPicture <= s->nPictureLast;
        if (!corner && textHit) {
            commitFreeTextMove(pane);
            theMouse.rcXor = XorRect{};
            return true;
        }
        if (corner && textHit) return true;
        // A picture still waiting to be placed is not a drag; PlacementRelease deals with it.
        if (!corner && pictureHit && !bPlacingPicture) {
            commitPictureMove();
            theMouse.rcXor = XorRect{};
            return true;
        }
        // The last frame is saved before rcXor is reset, because commitPictureResize repaints from
        // it.
        theMouse.rcXorLast = asRect(theMouse.rcXor);
        theMouse.rcXor = XorRect{};
        if (corner && pictureHit) {
            commitPictureResize();
            return true;
        }
    }
    return false;
}

// Answers true for any running text or picture drag, even when it does not scroll, so that false
// means no such drag. A corner drag is not scrolled.
bool FrameDragAutoScroll(HWND pane, WPARAM hit, int fx, int fy) {
    SCHED* s = chart();
    if (!s || s->nTool != TOOL_OBJECTS || !bMouseDown || !s->bObjectSelect) return false;
    if (s->nSelFreeText < 0 && nHitPicture < 0) return false;
    if (theMouse.nPictureCorner != 0 || !theMouse.bAutoScrollArmed) return true;
    if (hit != HTVSCROLL && hit != HTHSCROLL) return true;
    POINT p{fx, fy};
    ScreenToClient(pane, &p);
    // Once the chart's right date edge is left of the pointer there is nothing more to scroll to.
    if (p.x > PaneX(s->nDateRight)) return true;
    const bool right = hit == HTVSCROLL;
    bKeepSelection = 1;
    // The frame is taken off before the pane scrolls; otherwise its image would move along with
    // the content and could no longer be erased in place.
    if (frameShown()) {
        if (HDC dc = GetDC(pane)) {
            SelectChartPen(dc, 0, nColorBlack);
            SetROP2(dc, R2_NOT);
            const RECT& r = theMouse.rcDragNew;
            DrawFrameLines(dc, r.left, r.top, r.right, r.bottom);
            ReleaseDC(pane, dc);
        }
    }
    ScrollMainPaneUnderDrag(right);
    // With no frame noted, the next move step draws a new one without erasing.
    theMouse.rcXor = XorRect{};
    bKeepSelection = 0;
    // One arming allows one scroll step; the flag has to be set again before the next.
    theMouse.bAutoScrollArmed = 0;
    return true;
}

void CancelFrameDrag(HWND pane) {
    SCHED* s = chart();
    // The pane may have been repainted since the frame was drawn (another chart came
    // up over it): a repaint, not another inversion, takes the frame away.
    if (s && frameShown()) {
        // The DC's pane and the pane passed in may differ, so both are repainted.
        if (dragDcPane && IsWindow(dragDcPane)) InvalidateRect(dragDcPane, nullptr, TRUE);
        if (pane) InvalidateRect(pane, nullptr, TRUE);
    }
    if (s && theMouse.nPictureCorner && nHitPicture >= 0) {
        // A corner drag wrote the record as it went: the rectangle before it goes back.
        PictureLock lock(&SCHED::bPicturesLocked);
        const UndoRect undo = aUndoPictureRect(*s);
        // The undo copy is used only when it belongs to this very picture; otherwise another
        // picture's edges would be written into it.
        if (undo.index() == nHitPicture && nHitPicture <= picturesHeld(*s)) {
            GRAPHICOBJ& p = s->lpPictures[nHitPicture];
            p.nPicLeft = undo.coord(0), p.nPicTop = undo.coord(1), p.nPicRight = undo.coord(2), p.nPicBottom = undo.coord(3);
            if (s->hwndMainPane) InvalidateRect(s->hwndMainPane, nullptr, TRUE);
        }
    }
    releaseDragDc();
    theMouse.rcXor = XorRect{};
    nHitPicture = -1;
    nHitFreeText = -1;
    theMouse.nPictureCorner = 0;
}

void ResetFrameDragState() {
    nHitPicture = -1;
    dragDcPane = HWND{};
}

// A pane that no longer exists also counts, whatever chart it belonged to; then only the variables
// are cleared.
void ReleaseDragDcOfChart(HWND hwndChart) {
    if (dragDcPane && (!IsWindow(dragDcPane) || GetParent(dragDcPane) == hwndChart)) {
        if (IsWindow(dragDcPane) && theMouse.hdcDrag) ReleaseDC(dragDcPane, theMouse.hdcDrag);
        theMouse.hdcDrag = HDC{};
        dragDcPane = HWND{};
        bDragDcHeld = 0;
    }
}

// Edits working copies of the two flags, so Cancel leaves the record untouched and OK writes both
// at once. The picture is the one in nHitPicture, which therefore has to stay set while the dialog
// is open.
BOOL GraphicAttribDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM) {
    SCHED* s = chart();
    switch (msg) {
    case WM_INITDIALOG:
        if (s && nHitPicture >= 0 && nHitPicture <= s->nPictureLast) {
            PictureLock lock(&SCHED::bPicturesLocked);
            if (nHitPicture <= picturesHeld(*s)) {
                const GRAPHICOBJ& p = s->lpPictures[nHitPicture];
                workAllPages = p.bPicAllPages ? 1 : 0;
                workBackground = p.bPicBackground ? 1 : 0;
                char path[256];
                std::memcpy(path, p.szPicPath, 255);
                path[255] = 0; // a damaged record's path ends here
                SetDlgItemText(hdlg, kPicFileName, path);
            }
        }
        CheckDlgButton(hdlg, kPicAllPages, workAllPages ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hdlg, kPicBackground, workBackground ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        if (id == kPicAllPages || id == kPicBackground) {
            int16_t& flag = id == kPicAllPages ? workAllPages : workBackground;
            // The procedure flips the flag itself and then sets the check mark from it, so the two
            // stay in step.
            flag = flag ? 0 : 1;
            CheckDlgButton(hdlg, id, flag ? BST_CHECKED : BST_UNCHECKED);
        } else if (id == IDOK) {
            if (s && nHitPicture >= 0 && nHitPicture <= s->nPictureLast) {
                PictureLock lock(&SCHED::bPicturesLocked);
                if (nHitPicture <= picturesHeld(*s)) {
                    GRAPHICOBJ& p = s->lpPictures[nHitPicture];
                    p.bPicAllPages = workAllPages;
                    p.bPicBackground = workBackground;
                    RECT r = pictureRect(p);
                    // Corners may have been pulled across each other, and InflateRect widens
                    // correctly only with ordered edges.
                    NormalizeRect(&r, 1);
                    InflateRect(&r, 4, 4);
                    if (s->hwndMainPane) InvalidateRect(s->hwndMainPane, &r, TRUE);
                }
            }
            EndDialog(hdlg, 1);
        } else if (id == IDCANCEL) {
            EndDialog(hdlg, 0);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// Opens the chosen file to measure it, adds a record to the picture block and fills it with a
// default size at the pointer. Failures reported along the way end the placing, so the next click
// is an ordinary one.
bool PlacementRelease(HWND, int, int) {
    if (!bPlacingPicture) return false;
    SCHED* s = chart();
    auto disarm = [] {
        bPlacePictureArmed = 0;
        nHitPicture = -1;
        bMouseDown = 0;
    };
    if (!s) {
        disarm();
        return true;
    }
    const HWND owner = s->hwndChart;
    // nPictureLast is an index: at 100 the records 0 to 100 are in use, which makes 101 pictures.
    if (s->nPictureLast >= 100) {
        MessageBox(owner, "Maximum # of imported graphics is 101", kMessageCaption, MB_OK | MB_ICONSTOP);
        disarm();
        return true;
    }
    char file[kPathBufferSize];
    std::memcpy(file, szGraphicFile, sizeof file);
    // Ends the name even when the source fills the whole buffer.
    file[sizeof file - 1] = 0;
    HIMAGE image = ImageOpen(file);
    if (!image) {
        ImageReportError(owner);
        // The second try looks for the same name in the graphics folder; strnlen keeps within the
        // array if it has no terminator. A joined path over 255 characters is not tried.
        const std::string second = std::string(szGraphicsFolder, strnlen(szGraphicsFolder, sizeof szGraphicsFolder)) + "\\" + file;
        if (second.size() <= 255) {
            image = ImageOpen(second.c_str());
            if (!image) ImageReportError(owner);
        }
    }
    if (!image) {
        disarm();
        return true;
    }
    // Both stay 0 when the image information cannot be had, and the test below then gives up.
    double w = 0, h = 0;
    if (HGLOBAL info = ImageInfo(image)) {
        if (const auto* i = static_cast<const IMAGEINFO*>(GlobalLock(info))) {
            w = i->width;
            h = i->height;
            GlobalUnlock(info);
        }
        GlobalFree(info);
    }
    ImageClose(image); // measured; the painter opens it again
    LockCurrentChart();
    if (!(s = chart()) || w <= 0 || h <= 0) {
        disarm();
        return true;
    }
    // Brings the size into a workable range by steps of ten, both sides together so that the
    // proportions stay. 3200 x 2400 becomes 320 x 240. 1200 x 500 first becomes 120 x 50 and,
    // being under 100, goes back to 1200 x 500, so a side over 1000 can remain.
    for (int i = 0; i < 3 && (w > 1000 || h > 1000); ++i) w /= 10, h /= 10;
    for (int i = 0; i < 2 && (w < 100 || h < 100); ++i) w *= 10, h *= 10;
    // The count goes up before GrowPictures runs and comes down again if that fails. The record's
    // address is taken only afterwards, under a new lock.
    ++s->nPictureLast;
    UnlockPictures();
    if (!GrowPictures()) {
        if ((s = chart())) {
            --s->nPictureLast;
            ShowMessageById(owner, 45, kMessageStop);
        }
        disarm();
        return true;
    }
    if (!(s = chart())) return true;
    {
        PictureLock lock(&SCHED::bPicturesLocked);
        const int i = s->nPictureLast;
        if (i <= picturesHeld(*s)) {
            GRAPHICOBJ& p = s->lpPictures[i];
            // Clearing the record first also leaves the path terminated, as strncpy below stops
            // one byte short of the end.
            std::memset(&p, 0, sizeof p);
            std::strncpy(p.szPicPath, file, sizeof p.szPicPath - 1);
            // Clamped before the cast, because converting a double outside the 16-bit range is
            // undefined.
            auto clamp16 = [](double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); };
            p.nPicWidth = clamp16(w);
            p.nPicHeight = clamp16(h);
            const double aspect = w / h;
            // A new picture is 55 pixels high and as wide as its proportions ask: 320 x 240 gives
            // 55 * 1.33, cut to 73.
            const int wide = std::clamp(static_cast<int>(55 * aspect), 0, 32767);
            p.nPicLeft = DeviceToLogicalX(static_cast<int16_t>(ptMouse.x + sx(*s)));
            // The pixel width is converted to chart units and added to the left edge; the clamp
            // stops a picture near the limit from wrapping to a negative edge.
            p.nPicRight = clamp16(double(p.nPicLeft) + DeviceToLogicalX(static_cast<int16_t>(wide)));
            p.nPicTop = DeviceToLogicalY(static_cast<int16_t>(ptMouse.y + sy(*s)));
            p.nPicBottom = clamp16(double(p.nPicTop) + DeviceToLogicalY(55));
            p.bPicAllPages = 0;
            p.bPicBackground = 1;
            p.nPicPage = s->nCurPage;
        }
    }
    s->bModified = 1;
    disarm();
    InvalidateChart();
    return true;
}
