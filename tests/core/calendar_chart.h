// A chart for the date and defaults tests: the kit's chart with the test's own clock;
// Set gives it a calendar.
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

#include "tests/kit/chart_fixture.h"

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

// A kit chart with the clock as the test set it, and no stale pointers checking.
class CalendarChart : public kit::ScopedChart {
  public:
    explicit CalendarChart(bool withFrame = true, bool withMainPane = false)
        : kit::ScopedChart(kit::ChartOptions{.mainPane = withMainPane,
                                             .moveOnRealloc = false,
                                             .frameWindow = withFrame,
                                             .today = std::nullopt}) {
        EXPECT_TRUE(created);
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

    HWND Window() const { return window; }
};

} // namespace testing_calendar
