// The number of pages of a chart.
#pragma once

#include "core/sched.h"

// The one page count of the program (page keys, the Print dialog, Print All, /print, the
// import's print passes): (nLastLine + 1) / nLinesPerPage, one more for a part page, at
// least 1. A nLinesPerPage of 0 or below counts as 7 lines a page, as the print job
// prints such a chart.
inline int LinesPerPage(int nLinesPerPage) { return nLinesPerPage > 0 ? nLinesPerPage : 7; }
inline int PageCount(int nLastLine, int nLinesPerPage) {
    const int per = LinesPerPage(nLinesPerPage);
    int pages = (nLastLine + 1) / per;
    if (nLastLine - pages * per > -1) ++pages;
    return pages < 1 ? 1 : pages;
}
inline int ChartPageCount(const SCHED& s) { return PageCount(s.nLastLine, s.nLinesPerPage); }
