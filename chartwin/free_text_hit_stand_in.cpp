/*
 * Tests ptMouse against the free-text boxes in pane pixels, so the pointer must be stored there
 * before the call; the pane argument is not used.
 */
#include "chartwin/free_text_hit_stand_in.h"

#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "render/output.h"

#include <algorithm>

int HitTestFreeTexts(HWND, FREETEXTOBJ* lpFreeTexts) {
    if (!bChartLocked || !lpSched || !lpFreeTexts) return -1;
    const SCHED& s = *lpSched;
    // The stored last index is capped by what the block can hold, so the loop stays inside it.
    const int last = std::min<int>(s.nFreeTextLast, RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes) - 1);
    int found = -1;
    for (int i = 0; i <= last; ++i) {
        const FREETEXTOBJ& t = lpFreeTexts[i];
        if (t.nFTTextOff < 0 || (t.nFTPage != -1 && t.nFTPage != s.nCurPage)) continue;
        const int left = PaneX(t.nFTLeft) - nScrollUnitX / 2, top = PaneY(t.nFTTop) - nScrollUnitY / 2;
        const int right = PaneX(t.nFTRight) + nScrollUnitX, bottom = PaneY(t.nFTBottom) + nScrollUnitY / 2;
        if (left < ptMouse.x && ptMouse.x < right && top < ptMouse.y && ptMouse.y < bottom) {
            theMouse.ptDragDelta = POINT{ptMouse.x - left, ptMouse.y - top};
            // No break here: a later record that also matches overwrites both the index and the
            // offset.
            found = i;
        }
    }
    return found;
}
