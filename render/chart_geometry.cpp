/*
 * Lays out the chart page for a window without drawing it, leaving the positions in the current
 * SCHED. It borrows the window's DC as hdcOut, sets the scaling, settles the scroll position and
 * only then runs the layout steps, which build on one another. The output DC and the frozen flag
 * are put back at the end, so a caller sees only the new layout and scroll values.
 */
#include "render/chart_geometry.h"

#include "chartwin/pane_state.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/heading_rows.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/pens.h"

BOOL ComputeChartGeometry(HWND window) {
    if (!bChartLocked || !lpSched) return FALSE;
    SCHED& s = *lpSched;
    // The layout is computed as for an unfrozen chart; the saved flag returns on the way out.
    const int16_t frozen = s.bFrozen;
    s.bFrozen = 0;
    // A usable chart size before the scaling divides by it.
    if (!(s.dChartWidth > 0)) s.dChartWidth = 11.0;
    if (!(s.dChartHeight > 0)) s.dChartHeight = 8.5;

    const HDC previous = hdcOut;
    ResetDrawingCaches();
    hdcOut = GetDC(window);
    SetupScreenScaling(FALSE);

    RECT client{};
    GetClientRect(s.hwndMainPane, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (nScrollMaxX < 10) nScrollMaxX = int16_t(width);
    if (nScrollMaxY < 10) nScrollMaxY = int16_t(height);
    if (s.bRecentre) {
        // Puts the mouse point in the middle of the pane: at device x 900 with a width of 600 and
        // a step of 10, the position is (900 - 300) / 10 = 60. Negative results stop at 0.
        const int cx = LogicalToDeviceX(ptMouseChart.x) - width / 2;
        const int cy = LogicalToDeviceY(ptMouseChart.y) - height / 2;
        int sx = nScrollStepX > 0 ? cx / nScrollStepX : 0;
        int sy = nScrollStepY > 0 ? cy / nScrollStepY : 0;
        if (sx < 0) sx = 0;
        if (sy < 0) sy = 0;
        s.nScrollX = s.nScrollXRight = int16_t(sx);
        s.nScrollY = s.nScrollYSaved = int16_t(sy);
        s.bRecentre = 0;
    }
    const bool isMain = window == s.hwndMainPane;
    if (s.nZoom == 0 || (nScrollMaxX == width && nScrollMaxY == height)) {
        if (isMain) {
            SetScrollPos(window, SB_VERT, 0, TRUE);
            SetScrollPos(window, SB_HORZ, 0, TRUE);
            SetScrollRange(window, SB_VERT, 0, height, TRUE);
            SetScrollRange(window, SB_HORZ, 0, width, TRUE);
        }
        s.nScrollX = s.nScrollY = 0;
        if (hdcOut) SetWindowOrg(hdcOut, 0, 0);
    } else {
        if (isMain) {
            SetScrollPos(window, SB_VERT, s.nScrollY, TRUE);
            SetScrollPos(window, SB_HORZ, s.nScrollX, TRUE);
            SetScrollRange(window, SB_VERT, 0, nScrollMaxY, TRUE);
            SetScrollRange(window, SB_HORZ, 0, nScrollMaxX, TRUE);
        }
        if (hdcOut) SetWindowOrg(hdcOut, nScrollStepX * s.nScrollX, nScrollStepY * s.nScrollY);
    }

    const BOOL ok = CreateBackgroundBrush(window);
    if (ok) {
        ComputePageArea(window);
        LayoutTitleBlock();
        LayoutDateHeadingRows();
        s.nAreaOriginX = s.nDateLeft;
        s.nAreaOriginY = s.nLinesTop;
    }
    if (hdcOut) ReleaseDC(window, hdcOut);
    // Restored after the release, so hdcOut never keeps a released DC.
    hdcOut = previous;
    DeleteDrawingObjects();
    s.bFrozen = frozen;
    return ok;
}
