#include "chartwin/page_geometry.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "render/output.h"

#include <cstdint>

void RestorePageGeometry() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (!s.bPageGeomSaved) return;
    s.bPageGeomSaved = 0;
    // The saved order: chart width, chart height, top, bottom, right and left margin,
    // legend height, the five left column widths.
    const auto& g = s.aSavedGeom;
    s.dChartWidth = g[0];
    s.dChartHeight = g[1];
    s.fMarginTop = static_cast<float>(g[2]);
    s.fMarginBottom = static_cast<float>(g[3]);
    s.fMarginRight = static_cast<float>(g[4]);
    s.fMarginLeft = static_cast<float>(g[5]);
    s.dLegendHeight = g[6];
    for (int i = 0; i < 5; ++i) s.fLeftColWidth[static_cast<size_t>(i)] = static_cast<float>(g[7 + static_cast<size_t>(i)]);
}

void SavePageGeometry(HWND pane) {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (s.bPageGeomSaved) return;
    s.bPageGeomSaved = 1;
    auto& g = s.aSavedGeom;
    g[0] = s.dChartWidth;
    g[1] = s.dChartHeight;
    g[2] = s.fMarginTop;
    g[3] = s.fMarginBottom;
    g[4] = s.fMarginRight;
    g[5] = s.fMarginLeft;
    g[6] = s.dLegendHeight;
    for (size_t i = 0; i < 5; ++i) g[7 + i] = s.fLeftColWidth[i];
    if (s.bFrozen) {
        if (pane == s.hwndMainPane || pane == s.hwndHeadPane) {
            double left = s.fMarginLeft;
            for (float w : s.fLeftColWidth) left += w;
            s.dChartWidth -= left;
        }
        if (pane == s.hwndLeftPane || pane == s.hwndMainPane) {
            s.dChartHeight -= s.fMarginBottom + s.dLegendHeight + s.dHeadDepth;
            if (s.bHeadBottom) s.dChartHeight -= s.dHeadDepth - s.dTitleDepth;
        }
    }
    // A narrowed size of 0 or below would divide by zero: such a chart keeps its scale.
    // The painter's units per inch follow the scale denominators, whole units per inch.
    if (s.dChartWidth > 0) {
        s.lScaleDenX = static_cast<int32_t>(10000 / s.dChartWidth);
        s.dUnitsPerInchX = s.lScaleDenX;
    }
    if (s.dChartHeight > 0) {
        s.lScaleDenY = static_cast<int32_t>(10000 / s.dChartHeight);
        s.dUnitsPerInchY = s.lScaleDenY;
    }
    SetupScreenScaling(0);
}
