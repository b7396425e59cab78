#include "render/legend.h"

#include "render/call_log.h"

void DrawLegend() {
    LogPainterCall("DrawLegend", {});
}
