// The class background brush of the chart panes (KorboGraph), shared by every chart.
// Until the window layer keeps class words, replacing it only records the colour asked
// for.
#pragma once

#include <cstdint>

// The colour (red + 256 x green + 65536 x blue) last asked for, and how often.
inline uint32_t dwPaneBackgroundRGB = 0;
inline int nPaneBackgroundChanges = 0;

// Replaces the panes' background brush by a solid brush of the colour; the brush it
// replaces is deleted.
inline void SetChartPaneBackground(uint32_t rgb) {
    dwPaneBackgroundRGB = rgb;
    ++nPaneBackgroundChanges;
}
