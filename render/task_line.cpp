#include "render/task_line.h"

#include "render/call_log.h"

void DrawTaskLine(HWND /*pane*/, int pass, int line) {
    LogPainterCall("DrawTaskLine", {pass, line});
}
