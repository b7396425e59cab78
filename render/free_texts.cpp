#include "render/free_texts.h"

#include "render/call_log.h"

int DrawFreeTexts(HWND /*pane*/, FREETEXTOBJ* /*texts*/, int index, int mode) {
    LogPainterCall("DrawFreeTexts", {index, mode});
    return 0;
}
