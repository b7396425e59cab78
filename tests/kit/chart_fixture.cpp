/*
 * Builds a headless frame, chart window and chart record as the program's current chart, and takes
 * them down with a leak check. The constructor notes the block and calendar counts, and the
 * destructor compares them once the record is freed. Access goes through MakeCurrent, which moves
 * the global current chart and its lock to this one.
 */
#include "tests/kit/chart_fixture.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/workday_cache.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "platform/res.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/intl.h"

#include <cstdlib>

namespace kit {

void RegisterPaneClass() {
    WNDCLASS existing;
    if (GetClassInfo(HINSTANCE{}, "KorboGraph", &existing)) return;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(RGB(1, 2, 3));
    wc.lpszClassName = "KorboGraph";
    ASSERT_TRUE(RegisterClass(&wc));
}

void ApplyNewChartValues(const std::optional<LOCALDATE>& today) {
    // A fixed today makes the new chart's dates the same in every run.
    if (today) SetTestClock(*today);
    SetNewChartDefaults();
}

ScopedChart::ScopedChart(ChartOptions options)
    : liveBlocksBefore_(MemLiveBlocks()), calendarsBefore_(ChartCalendarCount()),
      moveBefore_(MemMoveOnRealloc()) {
    // Set before the record is created, so growth during creation already follows the option.
    MemSetMoveOnRealloc(options.moveOnRealloc);
    frame = options.frameWindow ? CreateWindowHeadless("KorboFrame", "Korbo 4.0", HWND{}) : HWND{};
    window = CreateWindowHeadless("KorboMain", "Schedule1", frame);
    if (options.mainPane) RegisterPaneClass();
    mainPane = options.mainPane ? CreateWindowHeadless("KorboGraph", "", window) : HWND{};
    hwndFrame = frame;
    bStartupState = 0;
    // CreateChartRecord takes no argument, so the current chart has to be named first.
    hwndCurrentChart = window;
    created = options.createRecord && CreateChartRecord() != 0;
    if (created) {
        lpSched->hwndChart = window;
        lpSched->hwndMainPane = mainPane;
        ApplyNewChartValues(options.today);
    }
    nIntlDate = 0;
}

ScopedChart::~ScopedChart() {
    // Another chart may be current by now, and the freeing calls below name no chart, so this one
    // is selected first.
    selectThisChart();
    if (bChartLocked) FreeChartBlocks();
    FreeChartRecord();
    // Destroying the frame also destroys the chart window, its child; without a frame the chart
    // window is destroyed itself.
    DestroyWindow(frame ? frame : window);
    hwndCurrentChart = HWND{};
    hwndFrame = HWND{};
    nIntlDate = 0;
    MemFailNth(0);
    MemFailNthLock(0);
    FailStringLoad(0);
    MemSetMoveOnRealloc(moveBefore_);
    EXPECT_EQ(liveBlocksBefore_, MemLiveBlocks()) << "memory blocks left after the chart was freed";
    EXPECT_EQ(calendarsBefore_, ChartCalendarCount()) << "calendar cache left after the chart was freed";
}

void ScopedChart::selectThisChart() {
    if (hwndCurrentChart != window || !bChartLocked) {
        // The old chart is unlocked while hwndCurrentChart still names it, as the call takes no
        // argument.
        if (bChartLocked) UnlockCurrentChart();
        hwndCurrentChart = window;
        LockCurrentChart();
    }
}

SCHED& ScopedChart::MakeCurrent() {
    selectThisChart();
    if (!bChartLocked || !lpSched) {
        ADD_FAILURE() << "the test chart has no record";
        // The function must return a reference, and without a record there is nothing to refer to.
        std::abort();
    }
    return *lpSched;
}

} // namespace kit
