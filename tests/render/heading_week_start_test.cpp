// The week start the weekly headings read comes back with the chart: it follows the
// stored first day of the week after a chart file or a template is read, and a merge
// leaves it alone.
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "core/week_start.h"
#include "files/chart_v31a.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "files/load_state.h"
#include "files/template_search.h"
#include "files/template_v400.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "render/heading_drawers.h"
#include "render/heading_tables.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Walks the stored day from -1 to 9, so both sides of the range 1 to 7 are covered. Inside it the
// index counts from Monday: day 2 gives 0, day 7 gives 5 and day 1, Sunday, wraps to 6. Outside it
// the index falls back to 0.
TEST(WeekStartIndex, FollowsTheStoredFirstDay) {
    kit::ScopedChart chart;
    SCHED& s = *chart;
    const int expected[] = {0, 0, 6, 0, 1, 2, 3, 4, 5, 0, 0}; // nWeekStartDay -1 .. 9
    for (int day = -1; day <= 9; ++day) {
        s.nWeekStartDay = int16_t(day);
        // No expected index is 99, so a call that left the field unwritten would fail at each day
        // instead of passing on the previous result.
        s.nWeekStartIndex = 99;
        SetWeekStartIndex(s);
        EXPECT_EQ(expected[day + 1], s.nWeekStartIndex) << day;
    }
    // A leftover index of 4 makes the check below prove that the defaults write 0.
    s.nWeekStartIndex = 4;
    SetNewChartDefaults();
    EXPECT_EQ(0, s.nWeekStartDay);
    EXPECT_EQ(0, s.nWeekStartIndex) << "a new chart's weeks start on Monday";
}

// Saves a chart whose weeks start on Sunday, reads it back and compares the weekly boundaries
// painted before and after.
class WeekStartAfterReopening : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        SCHED& s = S();
        s.nHeadUnit = {4, 0, 0, 0};
        s.aHeadFormat = {2, 0, 0, 0};
        s.aHeadFreq = {1, 1, 1, 1};
        s.dtStart = DATEREC{1, 2, 1991, 0};
        s.dtEnd = DATEREC{3, 31, 1991, 0};
        s.nWeekStartDay = 1; // Sunday: weeks end on Saturdays
        SetWeekStartIndex(s);
        kit::AcceptAllBoxes();
        path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/weeks";
    }
    // The weekly row's boundaries as the chart's paint leaves them.
    std::vector<int> weekBoundaries() {
        bHeadingsDirty = 1;
        kit::PaintPane(pane); // the update region is classed by the previous pass's layout
        bHeadingsDirty = 1;
        kit::PaintPane(pane);
        // The count is the index of the last boundary, so n + 1 positions are copied; a negative
        // one means there is no row to read.
        const int n = S().nWeekHeadWork;
        if (n < 0) return {};
        const int16_t* p = HeadTablePositions(HWB_WEEK);
        return std::vector<int>(p, p + n + 1);
    }
    void write(int16_t (*writer)(HFILE), const std::string& file) {
        HFILE h = _lcreat((path + file).c_str(), 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(0, writer(h));
        _lclose(h);
    }
    void load(const std::string& file) {
        SCHED& s = S();
        lstrcpyn(s.szFileName, (path + file).c_str(), sizeof s.szFileName);
        nOpenMode = OPEN_CHART;
        bAskFileName = 0;
        OFSTRUCT of;
        char name[256] = {};
        ASSERT_TRUE(LoadFileIntoChart(s.hwndChart, &of, name));
        // The load can leave the chart's file open; closing it and clearing the handle lets the
        // next case reopen the path.
        if (s.hChartFile > 0) _lclose(s.hChartFile);
        s.hChartFile = 0;
    }
    std::string path;
};

TEST_F(WeekStartAfterReopening, ChartFilesAndTemplatesBringItBack) {
    SCHED& s = S();
    const std::vector<int> before = weekBoundaries();
    // Guards the comparisons below, since two empty lists would also be equal.
    ASSERT_GT(before.size(), 5u);
    ASSERT_EQ(6, s.nWeekStartIndex);
    struct Case {
        const char* file;
        int16_t (*writer)(HFILE);
        bool chart;
    } cases[] = {
        {"a.kq4", WriteChartV400, true},
        {"b.kq4", WriteChartV31A, true},
        {"c.ktp", WriteTemplateV400, false},
    };
    for (const Case& c : cases) {
        write(c.writer, c.file);
        s.nWeekStartIndex = 0; // as a freshly made record holds it
        if (c.chart) {
            load(c.file);
        } else {
            // The template reader takes an open handle, so this case skips the open mode and file
            // name that load() sets.
            OFSTRUCT of;
            LoadChartTemplate(OpenFile((path + c.file).c_str(), &of, OF_READ));
            EXPECT_EQ(1, s.bIsTemplate) << c.file;
        }
        EXPECT_EQ(1, s.nWeekStartDay) << c.file;
        EXPECT_EQ(6, s.nWeekStartIndex) << c.file;
        EXPECT_EQ(before, weekBoundaries()) << c.file;
    }
}

TEST_F(WeekStartAfterReopening, AMergeLeavesTheChartsWeekStart) {
    SCHED& s = S();
    write(WriteChartV400, "m.kq4");
    // The file was written with day 1, which would give index 6; the chart now holds day 4 and
    // index 2, so a merge that took over the file's week start would show.
    s.nWeekStartDay = 4;
    s.nWeekStartIndex = 2;
    bMergeChart = 1;
    load("m.kq4");
    bMergeChart = 0;
    EXPECT_EQ(2, s.nWeekStartIndex);
}

} // namespace
