#include "chartwin/page_geometry.h"

#include "core/current_chart.h"
#include "core/sched.h"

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
