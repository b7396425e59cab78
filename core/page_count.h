// The number of pages of a chart.
#pragma once

#include "core/sched.h"

// ceil((nLastLine + 1) / nLinesPerPage), at least 1; a damaged chart whose nLinesPerPage is
// 0 or below has one page.
inline int ChartPageCount(const SCHED& s) {
    if (s.nLinesPerPage <= 0) return 1;
    int pages = (s.nLastLine + 1) / s.nLinesPerPage;
    if (s.nLastLine - pages * s.nLinesPerPage >= 0) ++pages;
    return pages < 1 ? 1 : pages;
}
