#include "render/pictures.h"

#include "render/call_log.h"
#include "render/chart_painter.h"

void DrawImportedGraphics(HWND /*pane*/) {
    LogPainterCall("DrawImportedGraphics", {bBackgroundPass});
}
