// Chart-record fields that the painters know by another name than the record's: each
// name below is the same word of the record.
#pragma once

#include "core/sched.h"

#include <array>
#include <cstdint>

// The corner size of a rounded chart frame, computed by the frame painter.
inline int16_t& nFrameCorner(SCHED& s) {
    return s.nCornerRadius;
}
// The rule under the date headings is drawn while it is not negative.
inline int16_t& nHeadRule(SCHED& s) {
    return s.nLayoutWorkA;
}
// The device y of the title block's base (the bottom of title line 3).
inline int16_t& nHeadTopDevY(SCHED& s) {
    return s.aTitleLineY[2];
}
// The device x of the as-of date on the page, and its per-line copy moved by the line's
// own offset.
inline int32_t& lAsOfX(SCHED& s) {
    return s.lCurDateX;
}
inline int32_t& lSplitX(SCHED& s) {
    return s.lLineWork;
}
// The top-left of the drawn as-of date text in pane coordinates.
inline int16_t& nAsOfTextX(SCHED& s) {
    return s.nAsOfTextLeft;
}
inline int16_t& nAsOfTextY(SCHED& s) {
    return s.nAsOfTextTop;
}
// Task links are hidden.
inline int16_t& bHideLinks(SCHED& s) {
    return s.bHideTaskLinks;
}
// The label colours of heading levels 0..3.
inline std::array<int16_t, 4>& aHeadColor(SCHED& s) {
    return s.aHeadFontColor;
}
// The start day number the heading painters store for the span tests.
inline int32_t& lHeadStartDay(SCHED& s) {
    return s.lHeadWork;
}
// The page caption is shown.
inline int16_t& bShowPageNumbers(SCHED& s) {
    return s.bShowPageNumber;
}
