/*
 * Opens a blank page after the last one in use. The command picks the target page, pads the line
 * storage until it reaches that page's end, then clears scrolling and selection and has the chart
 * redrawn.
 */
#include "chartwin/page_padding.h"

#include "chartwin/chart_modes.h"
#include "chartwin/page_geometry.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "render/invalidate.h"
#include "platform/win.h"
#include "render/redo_flags.h"
#include "shell/status_bar.h"

namespace {
constexpr int kLastLineIndex = 7999;
constexpr int kMaxLinesMessage = 23; // "Maximum # of lines is 8000"
} // namespace

int AddNewPage() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return 0;
    SCHED& s = *lpSched;
    const int per = LinesPerPage(s.nLinesPerPage);
    // The page after the one that holds the last used line.
    const int page = (s.nLastLine < 0 ? 0 : s.nLastLine / per) + 2;
    // With 7 lines a page and nLastLine 9, page is 3 and firstLine is 14.
    const int firstLine = per * (page - 1);
    if (firstLine > kLastLineIndex) {
        ShowMessageById(s.hwndChart, kMaxLinesMessage, kMessageStop);
        return 0;
    }
    s.nCurPage = static_cast<int16_t>(page);
    // PadLinesToPage counts from nLastLine, so that starts at the end of the storage.
    s.nLastLine = s.nLineCapacity;
    // Two rounds at most, so the loop ends even when no more lines can be added.
    for (int i = 0; i < 2 && per * page - 1 > s.nLineCapacity; ++i) {
        PadLinesToPage();
        if (!bChartLocked || !lpSched) return 0;
    }
    SCHED& c = *lpSched;
    c.bCellEditPending = 0;
    c.nScrollY = 0;
    c.nScrollYSaved = 0;
    if (c.bFrozen && c.hwndLeftPane) SetScrollPos(c.hwndLeftPane, SB_VERT, 0, TRUE);
    if (c.hwndMainPane) SetScrollPos(c.hwndMainPane, SB_VERT, 0, TRUE);
    bRedoLineLayout = 1;
    RestorePageGeometry();
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return 0;
    lpSched->Select_LineNo = -1;
    lpSched->nSelKind = SEL_NONE;
    InvalidateChart();
    ShowStatusPageDisplay();
    return 0;
}
