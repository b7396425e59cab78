#include "tests/kit/chart_fixture.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <cstdlib>

namespace kit {

void ApplyNewChartValues() {
    // Today is fixed so that the new chart's dates are the same in every run.
    SetTestClock(LOCALDATE{2024, 6, 15, 9, 0, 0});
    SetNewChartDefaults();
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
    selectThisChart();
    if (bChartLocked) FreeChartBlocks();
    FreeChartRecord();
    DestroyWindow(frame);
    hwndCurrentChart = HWND{};
    hwndFrame = HWND{};
    MemFailNth(0);
    MemSetMoveOnRealloc(moveBefore_);
    EXPECT_EQ(liveBlocksBefore_, MemLiveBlocks()) << "memory blocks left after the chart was freed";
}

void ScopedChart::selectThisChart() {
    if (hwndCurrentChart != window || !bChartLocked) {
        if (bChartLocked) UnlockCurrentChart();
        hwndCurrentChart = window;
        LockCurrentChart();
    }
}

SCHED& ScopedChart::MakeCurrent() {
    selectThisChart();
    if (!bChartLocked || !lpSched) {
        ADD_FAILURE() << "the test chart has no record";
        std::abort();
    }
    return *lpSched;
}

} // namespace kit
