#include "render/line_grid.h"

#include "render/call_log.h"

void DrawTaskLineGrid() {
    LogPainterCall("DrawTaskLineGrid", {});
}
void ShadeHolidays() {
    LogPainterCall("ShadeHolidays", {});
}
void DrawCurrentDateLine() {
    LogPainterCall("DrawCurrentDateLine", {});
}
