#include "render/connectors.h"

#include "render/call_log.h"
#include "core/current_chart.h"
#include "render/sched_names.h"

void DrawVertConnector(HDC /*hdc*/, double scaleX, double scaleY, int x1, int y1, int x2, int y2,
                       double size, int bSample, int penKind, int colour, int shape) {
    LogPainterCall("DrawVertConnector",
                   {int32_t(scaleX * 1000), int32_t(scaleY * 1000), x1, y1, x2, y2,
                    int32_t(size * 1000), bSample, penKind, colour, shape});
}

void DrawArrowHead(HDC /*hdc*/, int fromX, int fromY, int tipX, int tipY, int length, int bFilled) {
    LogPainterCall("DrawArrowHead", {fromX, fromY, tipX, tipY, length, bFilled});
}

void DrawLineConnectors(HWND pane, int line, int bSample) {
    LogPainterCall("DrawLineConnectors",
                   {int32_t(pane.id), line, bSample, lpSched ? lSplitX(*lpSched) : 0});
}
