// The drag and grab words of the drawing objects by name, over the chart record's arrays:
// nRubberLine = drawing, moving, end dragging; nRubberBox and nRubberCircle = drawing,
// moving, resizing; aDragWork = the line's start and end grabs, the box's four corner grabs
// (top-left, top-right, bottom-right, bottom-left) and the circle's four side grabs (top,
// right, bottom, left).
#pragma once

#include "core/sched.h"

#include <cstdint>

inline int16_t& bLineObjMove(SCHED& s) { return s.nRubberLine[1]; }
inline int16_t& bLineObjEndDrag(SCHED& s) { return s.nRubberLine[2]; }
inline int16_t& bBoxObjMove(SCHED& s) { return s.nRubberBox[1]; }
inline int16_t& bBoxObjResize(SCHED& s) { return s.nRubberBox[2]; }
inline int16_t& bCircleObjMove(SCHED& s) { return s.nRubberCircle[1]; }
inline int16_t& bCircleObjResize(SCHED& s) { return s.nRubberCircle[2]; }
inline int16_t& bLineObjStartGrab(SCHED& s) { return s.aDragWork[0]; }
inline int16_t& bLineObjEndGrab(SCHED& s) { return s.aDragWork[1]; }
// i 0..3.
inline int16_t& aBoxObjGrab(SCHED& s, int i) { return s.aDragWork[static_cast<size_t>(2 + i)]; }
inline int16_t& aCircleObjGrab(SCHED& s, int i) { return s.aDragWork[static_cast<size_t>(6 + i)]; }
// The rubber-band flag of kind 0 line, 1 box, 2 circle.
inline int16_t& nRubberFlag(SCHED& s, int kind) {
    return kind == 0 ? s.nRubberLine[0] : kind == 1 ? s.nRubberBox[0] : s.nRubberCircle[0];
}
// Clears the grab words of kind 0 line, 1 box, 2 circle.
inline void ClearObjectGrabs(SCHED& s, int kind) {
    const int from = kind == 0 ? 0 : kind == 1 ? 2 : 6, n = kind == 0 ? 2 : 4;
    for (int i = 0; i < n; ++i) s.aDragWork[static_cast<size_t>(from + i)] = 0;
}
