/*
 * Moves the boxes of all free texts, pictures, lines, boxes and circles between the two coordinate
 * frames by adding or subtracting the area origin. bObjectsOnPage tells which frame they are in,
 * and both public functions return early when it already matches, so a repeated call does not
 * shift twice. The origin is read at the time of the call: a round trip restores the boxes only if
 * nAreaOriginX and nAreaOriginY have not changed in between.
 */
#include "shell/object_coords.h"

#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"

#include <algorithm>

namespace {

// Moves every object box of the current chart by (dx, dy). Each list is walked only as
// far as its block holds records, whatever its last index says.
void shiftObjects(SCHED& s, int dx, int dy) {
    // The edges are 16-bit fields but the sum is an int, hence the cast back.
    auto move = [](int16_t& v, int d) { v = static_cast<int16_t>(v + d); };

    // The lock state is noted before locking, so a block that the caller had locked stays locked
    // afterwards.
    const bool texts = s.bFreeTextsLocked != 0;
    LockFreeTexts();
    if (s.lpFreeTexts) {
        // With a last index of 9 and room for 4 records, min(9, 3) moves records 0 to 3. An empty
        // block gives -1 and the loop does not run.
        const int last = std::min<int>(s.nFreeTextLast, RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes) - 1);
        for (int i = 0; i <= last; ++i) {
            FREETEXTOBJ& t = s.lpFreeTexts[i];
            move(t.nFTLeft, dx);
            move(t.nFTRight, dx);
            move(t.nFTTop, dy);
            move(t.nFTBottom, dy);
        }
    }
    if (!texts) UnlockFreeTexts();

    const bool pictures = s.bPicturesLocked != 0;
    LockPictures();
    if (s.lpPictures) {
        const int last = std::min<int>(s.nPictureLast, RecordsIn(s.dwBytesPictures, kGraphicObjBytes) - 1);
        for (int i = 0; i <= last; ++i) {
            GRAPHICOBJ& p = s.lpPictures[i];
            move(p.nPicLeft, dx);
            move(p.nPicRight, dx);
            move(p.nPicTop, dy);
            move(p.nPicBottom, dy);
        }
    }
    if (!pictures) UnlockPictures();

    // Lines, boxes and circles share the DRAWOBJ record and differ in their SCHED fields and lock
    // functions, so member pointers let one loop serve all three.
    struct List {
        DRAWOBJKIND kind;
        int16_t SCHED::*locked;
        void (*lock)();
        void (*unlock)();
        DRAWOBJ* SCHED::*records;
        int16_t SCHED::*last;
        int32_t SCHED::*bytes;
    };
    const List lists[] = {
        {DRAWOBJ_LINE, &SCHED::bLineObjsLocked, LockLineObjects, UnlockLineObjects, &SCHED::lpLineObjs,
         &SCHED::nLineObjLast, &SCHED::dwBytesLineObjs},
        {DRAWOBJ_BOX, &SCHED::bBoxObjsLocked, LockBoxObjects, UnlockBoxObjects, &SCHED::lpBoxObjs,
         &SCHED::nBoxObjLast, &SCHED::dwBytesBoxObjs},
        {DRAWOBJ_CIRCLE, &SCHED::bCircleObjsLocked, LockCircleObjects, UnlockCircleObjects,
         &SCHED::lpCircleObjs, &SCHED::nCircleObjLast, &SCHED::dwBytesCircleObjs},
    };
    for (const List& l : lists) {
        const bool wasLocked = s.*l.locked != 0;
        l.lock();
        if (DRAWOBJ* objs = s.*l.records) {
            const int last = std::min<int>(s.*l.last, RecordsIn(s.*l.bytes, kDrawObjBytes) - 1);
            for (int i = 0; i <= last; ++i) {
                // The left and top accessors need the object's kind; right and bottom do not.
                move(objs[i].nDOLeft(l.kind), dx);
                move(objs[i].nDORight(), dx);
                move(objs[i].nDOTop(l.kind), dy);
                move(objs[i].nDOBottom(), dy);
            }
        }
        if (!wasLocked) l.unlock();
    }
}

} // namespace

void ObjectsToPageCoords() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (s.bObjectsOnPage) return;
    shiftObjects(s, s.nAreaOriginX, s.nAreaOriginY);
    s.bObjectsOnPage = 1;
}

void ObjectsToAreaCoords() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (!s.bObjectsOnPage) return;
    shiftObjects(s, -s.nAreaOriginX, -s.nAreaOriginY);
    s.bObjectsOnPage = 0;
}
