// The stored heading tables of the screen: reused by repaints while the headings are
// not marked dirty, shared by rows of the same unit, format and frequency only, rebuilt
// when marked dirty and by every other output.
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/surface.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/heading_tables.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "tests/kit/boxes.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class StoredHeadingTables : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        SCHED& s = S();
        for (int level = 0; level < 4; ++level) {
            std::strcpy(s.aHeadFont[level], "Arial");
            s.aHeadFontSize[level] = 10;
            s.aHeadFormat[level] = 2;
            s.aHeadFreq[level] = 1;
        }
        s.aHeadFontColor = {18, 18, 18, 18};
        s.nBackColor = 0;
        s.nHeadUnit = {3, 3, 0, 0};
        kit::PaintPane(pane); // the update region is classed by the previous pass's layout
    }
    Surface pixels() { return *GetWindowSurface(pane); }
    // The heading band of the pane, above the task lines.
    RECT band() {
        return RECT{0, 0, 1056, LogicalToDeviceY(S().nLinesTop)};
    }
    static bool sameIn(const Surface& a, const Surface& b, const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return false;
        return true;
    }
};

TEST_F(StoredHeadingTables, RowsOfOneUnitWithOtherFrequenciesKeepTheirOwnBoundaries) {
    SCHED& s = S();
    s.aHeadFreq = {1, 3, 1, 1};
    bHeadingsDirty = 1;
    kit::PaintPane(pane);
    const Surface full = pixels();
    ASSERT_EQ(0, bHeadingsDirty);
    const RECT r = band();
    ASSERT_GT(r.bottom, 10);
    // A repaint of the band alone, from the stored tables, draws what the full paint drew.
    kit::PaintPane(pane, &r);
    EXPECT_TRUE(sameIn(full, pixels(), r));
    kit::PaintPane(pane, &r);
    EXPECT_TRUE(sameIn(full, pixels(), r));
}

TEST_F(StoredHeadingTables, SharedWhileCleanRebuiltWhenDirtyAndOffTheScreen) {
    bHeadingsDirty = 1;
    kit::PaintPane(pane);
    const RECT r = band();
    long built = nHeadTablesBuilt;
    kit::PaintPane(pane, &r);
    EXPECT_EQ(built, nHeadTablesBuilt) << "both rows reuse the stored table";

    bHeadingsDirty = 1;
    kit::PaintPane(pane, &r);
    EXPECT_EQ(built + 2, nHeadTablesBuilt) << "marked dirty: each row builds it";

    built = nHeadTablesBuilt;
    kit::PrintPage(S());
    EXPECT_EQ(built + 2, nHeadTablesBuilt) << "a printer pass always builds";

    // A changed date axis is never drawn from the old table.
    kit::PaintPane(pane);
    kit::PaintPane(pane, &r);
    built = nHeadTablesBuilt;
    S().dtEnd.nMonth = 6;
    kit::PaintPane(pane, &r);
    EXPECT_EQ(built + 1, nHeadTablesBuilt);
    EXPECT_EQ(6, S().nMonthHeadWork);
}

} // namespace
