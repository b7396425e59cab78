// A chart for the date and defaults tests: frame and chart windows, the chart's record
// and blocks created and locked as the current chart, with a new chart's defaults; Set
// gives it a calendar. Freed at the end, with a check that no memory block and no
// calendar cache is left behind.
#pragma once

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "core/workday_cache.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/intl.h"

#include <gtest/gtest.h>

namespace testing_calendar {

inline DATEREC Date(int month, int day, int year) {
    return DATEREC{int16_t(month), int16_t(day), int16_t(year), 0};
}

struct CalendarSetting {
    DATEREC start;
    DATEREC end;
    bool workSaturdays = true;
    bool workSundays = true;
    bool equalMonths = false;
    int equalMonthDays = 28;
};

class CalendarChart {
  public:
    explicit CalendarChart(bool withFrame = true, bool withMainPane = false)
        : blocksBefore_(MemLiveBlocks()), cachesBefore_(ChartCalendarCount()) {
        if (withFrame) {
            frame_ = CreateWindowHeadless("KorboFrame", "Korbo 4.0", HWND{});
            hwndFrame = frame_;
        }
        window_ = CreateWindowHeadless("KorboMain", "Schedule1", frame_);
        if (withMainPane) mainPane_ = CreateWindowHeadless("KorboGraph", "", window_);
        bStartupState = 0;
        hwndCurrentChart = window_;
        created_ = CreateChartRecord() != 0;
        EXPECT_TRUE(created_);
        if (created_) {
            lpSched->hwndChart = window_;
            lpSched->hwndMainPane = mainPane_;
            SetNewChartDefaults();
        }
        nIntlDate = 0;
    }

    ~CalendarChart() {
        MakeCurrent();
        if (bChartLocked) {
            FreeChartBlocks();
            FreeChartRecord();
        }
        if (frame_) DestroyWindow(frame_);
        else DestroyWindow(window_);
        hwndCurrentChart = HWND{};
        hwndFrame = HWND{};
        nIntlDate = 0;
        EXPECT_EQ(blocksBefore_, MemLiveBlocks()) << "memory blocks left after the chart was freed";
        EXPECT_EQ(cachesBefore_, ChartCalendarCount()) << "calendar cache left after the chart was freed";
    }

    CalendarChart(const CalendarChart&) = delete;
    CalendarChart& operator=(const CalendarChart&) = delete;

    SCHED& MakeCurrent() {
        if (hwndCurrentChart != window_ || !bChartLocked) {
            if (bChartLocked) UnlockCurrentChart();
            hwndCurrentChart = window_;
            LockCurrentChart();
        }
        return *lpSched;
    }

    // Sets the calendar and the axis span as the painter computes it.
    SCHED& Set(const CalendarSetting& c) {
        SCHED& s = MakeCurrent();
        s.dtStart = c.start;
        s.dtEnd = c.end;
        s.bWorkSaturdays = c.workSaturdays;
        s.bWorkSundays = c.workSundays;
        s.bEqualMonths = c.equalMonths;
        s.nEqualMonthDays = int16_t(c.equalMonthDays);
        s.nCalendarYear = -1;
        bCalendarDirty = 1;
        LONG span = DayNumberFromDate(&s.dtEnd);
        if (span < 2) span = 2;
        s.lSpanDays = span;
        return s;
    }

    HWND Window() const { return window_; }

  private:
    int blocksBefore_;
    int cachesBefore_;
    HWND frame_{};
    HWND window_{};
    HWND mainPane_{};
    bool created_ = false;
};

} // namespace testing_calendar
