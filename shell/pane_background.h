// The class background brush of the chart panes (KorboGraph), shared by every chart.
#pragma once

#include "platform/base.h"
#include "platform/gdi.h"

// Replaces the background brush of the chart-pane class, reached through the pane
// `anyPane`, by a solid brush of `rgb`; the brush it replaces is deleted.
void SetChartPaneBackground(HWND anyPane, COLORREF rgb);
