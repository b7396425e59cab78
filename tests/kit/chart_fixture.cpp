#include "tests/kit/chart_fixture.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

namespace kit {

void ApplyNewChartValues() {
    SCHED& s = *lpSched;
    s.nLinesPerPage = 7;
    s.nLastLine = 6;
    s.nLastSymbol = -1;
    s.nSymTextLast = -1;
    s.nCurPage = 1;
    s.nSelKind = -1;
    s.Select_LineNo = -1;
    s.nSelSymbol = -1;
    s.nSelLineLast = -1;
    s.nSelSymLast = -1;
    s.nSelFreeText = -1;
    s.nUndoKind = -1;
    s.nFreeTextLast = -1;
    s.nPictureLast = -1;
    s.nLineObjLast = -1;
    s.nBoxObjLast = -1;
    s.nCircleObjLast = -1;
    s.nLineTextStyle = 0;
    s.nLineTextUnderline = 0;
    s.nLineTextSize = 18;
}

ScopedChart::ScopedChart(ChartOptions options)
    : liveBlocksBefore_(MemLiveBlocks()), moveBefore_(MemMoveOnRealloc()) {
    MemSetMoveOnRealloc(options.moveOnRealloc);
    frame = CreateWindowHeadless("KorboFrame", "Korbo 4.0", HWND{});
    window = CreateWindowHeadless("KorboMain", "Schedule1", frame);
    mainPane = options.mainPane ? CreateWindowHeadless("KorboGraph", "", window) : HWND{};
    hwndFrame = frame;
    bStartupState = 0;
    hwndCurrentChart = window;
    created = options.createRecord && CreateChartRecord() != 0;
    if (created) {
        lpSched->hwndChart = window;
        lpSched->hwndMainPane = mainPane;
        ApplyNewChartValues();
    }
}

ScopedChart::~ScopedChart() {
    MakeCurrent();
    if (bChartLocked) FreeChartBlocks();
    FreeChartRecord();
    DestroyWindow(frame);
    hwndCurrentChart = HWND{};
    hwndFrame = HWND{};
    MemFailNth(0);
    MemSetMoveOnRealloc(moveBefore_);
    EXPECT_EQ(liveBlocksBefore_, MemLiveBlocks()) << "memory blocks left after the chart was freed";
}

SCHED& ScopedChart::MakeCurrent() {
    if (hwndCurrentChart != window || !bChartLocked) {
        if (bChartLocked) UnlockCurrentChart();
        hwndCurrentChart = window;
        LockCurrentChart();
    }
    return *lpSched;
}

} // namespace kit
