// Program-wide state of the chart panes' mouse handling that the painters read.
#pragma once

#include "platform/base.h"
#include "render/output.h"

#include <cstdint>

// The column whose heading is selected: side 0 left / 1 right and index 0..4.
inline int16_t nSelHeadSide = -1;
inline int16_t nSelHeadColumn = -1;
// The point of the last right click in chart units, which a zoom re-centres on: the
// viewport set-up's own point.
inline POINT& ptMouseChart = ptZoomCentre;
// The text column of the cell last clicked: index 0..4 and side 0 left / 1 right.
inline int16_t nClickColumn = -1;
inline int16_t nClickSide = -1;

// The pointer's x in the pane the mouse last moved over, for the status bar's readout.
inline int16_t xDatePointer = 0;
// The free-form text last hit by a click, -1 none.
inline int16_t nLastFreeTextHit = -1;
inline int16_t& nActiveFreeText = nLastFreeTextHit;
// The selected free-form text's rectangle in main-pane client coordinates, recorded when
// it is selected.
inline RECT rcEditedFreeText{0, 0, 0, 0};
// The next readout describes the dragged symbol; cleared by every readout.
inline int16_t bReadoutFromSymbol = 0;
// The work-day number the readout's duration counts from; negative: none.
inline int32_t lDurationAnchor = -1;
