/*
 * Sends the ordinary chart writer and loader through a caller's stream by setting the global
 * stream pointer and a direction flag before the call, and clears both afterwards so that no later
 * operation uses a stream it was not given.
 */
#include "tests/kit/embedded_chart.h"

#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "files/chart_v400.h"
#include "files/codec.h"
#include "files/load_dispatcher.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"

namespace kit {

int16_t SaveEmbeddedChart(IStream* stream) {
    lpChartStream = stream;
    bWriteToStream = 1;
    const int16_t result = WriteChartV400(0);
    // Runs whatever the write returned; the result was taken before.
    LockChartBlocks();
    NormalizeLineCount(1);
    UnlockChartBlocks();
    bWriteToStream = 0;
    lpChartStream = nullptr;
    return result;
}

BOOL LoadEmbeddedChart(IStream* stream, HWND hwnd) {
    lpChartStream = stream;
    bReadFromStream = 1;
    nOpenMode = OPEN_CHART;
    char name[256] = "Embedded Schedule";
    const BOOL result = LoadFileIntoChart(hwnd, nullptr, name);
    bReadFromStream = 0;
    lpChartStream = nullptr;
    return result;
}

} // namespace kit
