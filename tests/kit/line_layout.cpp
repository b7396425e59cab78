/*
 * Gives chart lines the y positions that code under test reads, without painting.
 * LayoutCurrentPage works out the page's line range and passes it to LayoutLines.
 */
#include "tests/kit/line_layout.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"

#include <algorithm>

namespace kit {

void LayoutLines(int first, int last) {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    const bool wasLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    if (!s.bBlocksLocked) return;
    last = std::min<int>(last, std::min<int>(s.nLineCapacity, TaskLineRecords() - 1));
    // With top 100, spacing 20 and bottom 200 the centres are 110, 130, 150, 170 and 190; 210 is
    // past the bottom, so the next line is back at 110. Keeping y as a double stops fractional
    // spacings from adding up rounding errors.
    double y = s.nLinesTop + s.dLineSpacing / 2;
    for (int n = std::max(first, 0); n <= last; ++n) {
        if (y > s.nLinesBottom) y = s.nLinesTop + s.dLineSpacing / 2;
        s.lpTaskLines[n].nLineY = s.lpTaskLines[n].nLineY2 = static_cast<int16_t>(y);
        y += s.dLineSpacing;
    }
    if (!wasLocked) UnlockChartBlocks();
}

void LayoutCurrentPage() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    const int perPage = std::max<int>(s.nLinesPerPage, 1);
    s.nPageFirstLine = static_cast<int16_t>((std::max<int>(s.nCurPage, 1) - 1) * perPage);
    s.nPageLastLine = static_cast<int16_t>(s.nPageFirstLine + perPage - 1);
    LayoutLines(s.nPageFirstLine, s.nPageLastLine);
}

} // namespace kit
