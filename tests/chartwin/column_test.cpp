// Text columns in the chart window: the width and move grips, the drop places and their
// marker, the width and move drags, the column move with every line's cells, and delete,
// insert and their undos through the Edit commands.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_mouse.h"
#include "chartwin/column_click.h"
#include "chartwin/column_delete.h"
#include "chartwin/column_grips.h"
#include "chartwin/column_move.h"
#include "chartwin/hit_tests.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/text_store.h"
#include "platform/mem.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "render/chart_mapping.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/main_menu.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/invariants.h"
#include "tests/kit/message_expect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

using Widths = std::array<float, 5>;

// Side 0 gives "L", any other side "R". Callers that walk the ten places in one run pass k / 5 and
// k % 5, so k = 7 becomes "R2".
std::string placeName(int side, int i) { return (side == 0 ? "L" : "R") + std::to_string(i); }

// Fixture for the column tests. The tests take a snapshot with columns(), ten places with the left
// side at 0..4 and the right at 5..9, run an operation, and compare the new places with the
// snapshot by heading name. Since OpenNamed gives each column its own name, a column can be
// followed wherever it lands.
class Columns : public kit::ChartHarness {
  protected:
    // Opens the plain chart with these widths; every column's first heading names its
    // place ("L0".."R4"), its style words differ, and lines 0..2 hold "<name>-<line>" in
    // every column.
    void OpenNamed(Widths left, Widths right, int cellLines = 3) {
        // Used for both ways in: Open runs it while building the first chart, and later calls
        // apply it to the chart already open. It must therefore reach the chart through the
        // reference it is given and keep no state between runs.
        auto edit = [&](SCHED& s) {
            s.fLeftColWidth = left;
            s.fRightColWidth = right;
            kit::ChartBuilder b;
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < 5; ++i) {
                    COLUMNDEF& d = side == 0 ? s.aLeftCols[i] : s.aRightCols[i];
                    const std::string n = placeName(side, i);
                    // strcpy writes no further than the terminator, so without the clearing the
                    // tail of a longer earlier heading would stay in the field, where a byte
                    // comparison of two COLUMNDEFs would see it.
                    std::memset(d.szColHead1, 0, sizeof d.szColHead1);
                    std::memset(d.szColHead2, 0, sizeof d.szColHead2);
                    std::strcpy(d.szColHead1, n.c_str());
                    std::strcpy(d.szColHead2, (n + "b").c_str());
                    // The style words are spread so that settings landing in the wrong place show
                    // up. L2 gets underline 0, heading alignment 2, colour 2 and cell alignment 0;
                    // R2 gets 0, 0, 7 and 0. The colour alone, side * 5 + i, differs for all ten
                    // columns.
                    d.nColFontAttr = static_cast<int16_t>(i % 2);
                    d.nColHeadAlign = static_cast<int16_t>((i + side) % 3);
                    d.nColColor = static_cast<int16_t>(side * 5 + i);
                    (side == 0 ? s.aLeftColCellAlign : s.aRightColCellAlign)[i] = static_cast<int16_t>((i + 1) % 3);
                    // The text carries its column and its line, such as "L2-1", so a cell that
                    // moved with the wrong column or to the wrong line is recognised by its
                    // content.
                    for (int line = 0; line < cellLines; ++line) b.Cell(line, side, i, n + "-" + std::to_string(line));
                }
        };
        // A test with a table of rows calls this once per row. The first call opens a chart; later
        // ones reset that same chart, which is why everything an earlier row may have changed has
        // to be put back below.
        if (!opened_) {
            Open(edit);
            opened_ = true;
            // The toolbox away from the column grips, and a spare line record after nLastLine.
            ShowWindow(toolbox(), SW_HIDE);
            AddTaskLine();
            LockCurrentChart();
            repaint();
            return;
        }
        // The next row on the open chart: every cell emptied, then the same edit.
        SCHED& s = S();
        // A drag still in progress holds the drawn band and its column words, so it is ended
        // before the widths beneath it are rewritten.
        if (s.bColWidthDrag || s.bColMoveDrag) CancelChartDrag(chartWindow());
        LockChartBlocks();
        // The loop runs over the allocated records, not up to nLastLine, so it also clears the
        // marks 10..14 that markBeyondLastLine leaves in the spare record. An empty cell is offset
        // -1 with length 0; line alignment -1 goes with it.
        for (int line = 0; line < TaskLineRecords(); ++line) {
            TASKLINE& t = s.lpTaskLines[line];
            t.lLeftTextOff.fill(-1);
            t.lRightTextOff.fill(-1);
            t.nLeftTextLen.fill(0);
            t.nRightTextLen.fill(0);
            t.nLeftAlign.fill(-1);
            t.nRightAlign.fill(-1);
        }
        s.nLastLine = 19;
        if (TaskLineRecords() <= 20) {
            AddTaskLine();
            LockCurrentChart();
            LockChartBlocks();
        }
        ShowWindow(toolbox(), SW_HIDE);
        edit(S());
        s.nScrollX = s.nScrollY = 0;
        // The widths were written straight into the chart, so the layout flags are raised by hand.
        // The tests read column edges such as nColLeftX right after this call and need them to
        // match the new widths.
        bRedoHeadings = bRedoLineLayout = bRedoGridLines = 1;
        InvalidateChart();
        repaint();
    }
    // The place (0..9) whose first heading is `name`, -1 none.
    static int where(const std::vector<ColumnPlace>& cols, const std::string& name) {
        // The first match wins. expectPlaces doesn't look up the empty name, which several emptied
        // places could share.
        for (size_t k = 0; k < cols.size(); ++k)
            if (name == cols[k].def.szColHead1) return static_cast<int>(k);
        return -1;
    }
    // Each place's expected column by name ("" an emptied place): its settings and
    // headings, and the column whose heap and cells it holds.
    void expectPlaces(const std::vector<ColumnPlace>& before, const std::array<std::string, 10>& settings,
                      const std::array<std::string, 10>& cells, const std::string& what) {
        // Settings and heap are checked apart because they can part company: after L0 moves to
        // right 0 on a new chart, left place 4 has emptied settings but holds the heap that was
        // R4's. The snapshot `before` has to be taken ahead of the operation, since widths,
        // handles and cells are all looked up in it.
        const std::vector<ColumnPlace> now = columns();
        for (int k = 0; k < 10; ++k) {
            const std::string at = what + " place " + placeName(k / 5, k % 5);
            if (settings[k].empty()) {
                EXPECT_EQ(0.0f, now[k].width) << at;
                EXPECT_STREQ("", now[k].def.szColHead1) << at;
                EXPECT_STREQ("", now[k].def.szColHead2) << at;
            } else {
                const int from = where(before, settings[k]);
                // A failed ASSERT leaves this helper but not the test that called it; the
                // remaining places and the closing invariant check are then skipped.
                ASSERT_GE(from, 0) << at;
                EXPECT_STREQ(settings[k].c_str(), now[k].def.szColHead1) << at;
                EXPECT_STREQ((settings[k] + "b").c_str(), now[k].def.szColHead2) << at;
                EXPECT_EQ(before[from].width, now[k].width) << at;
                EXPECT_EQ(before[from].def.nColFontAttr, now[k].def.nColFontAttr) << at << " underline";
                EXPECT_EQ(before[from].def.nColHeadAlign, now[k].def.nColHeadAlign) << at << " heading alignment";
                EXPECT_EQ(before[from].def.nColColor, now[k].def.nColColor) << at;
                EXPECT_EQ(before[from].cellAlign, now[k].cellAlign) << at << " cell alignment";
            }
            // An empty name here means that the heap is not one from the snapshot, so there is no
            // handle to compare and the cells need only be empty.
            if (cells[k].empty()) { // a new empty heap
                for (const std::string& c : now[k].cells) EXPECT_EQ("", c) << at;
                continue;
            }
            const int heapFrom = where(before, cells[k]);
            ASSERT_GE(heapFrom, 0) << at;
            // The handle itself must match, not just the text: a move or delete passes a column's
            // heap along and doesn't copy the cells into another one.
            EXPECT_EQ(before[heapFrom].heap, now[k].heap) << at << " heap";
            EXPECT_EQ(before[heapFrom].cells, now[k].cells) << at << " cells";
            EXPECT_EQ(before[heapFrom].lineAligns, now[k].lineAligns) << at << " line alignments";
        }
        kit::CheckChartInvariants();
    }
    // Alignment marks in the record after nLastLine, which no column operation may touch.
    bool markBeyondLastLine() {
        SCHED& s = S();
        LockChartBlocks();
        // With nLastLine 19 the marked record is index 20, so at least 21 records are needed. The
        // false result lets the test stop before it writes past the block.
        if (TaskLineRecords() <= s.nLastLine + 1) return false;
        TASKLINE& t = s.lpTaskLines[s.nLastLine + 1];
        // Each column index gets its own mark, 10 to 14, so a loop that runs one line too far and
        // shifts the alignments is noticed even though it only rearranges them.
        for (int i = 0; i < 5; ++i) t.nLeftAlign[i] = t.nRightAlign[i] = static_cast<int16_t>(10 + i);
        return true;
    }
    void expectMarkBeyondLastLine() {
        SCHED& s = S();
        LockChartBlocks();
        const TASKLINE& t = s.lpTaskLines[s.nLastLine + 1];
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(10 + i, t.nLeftAlign[i]) << "line after nLastLine, left " << i;
            EXPECT_EQ(10 + i, t.nRightAlign[i]) << "line after nLastLine, right " << i;
            // The record belongs to no line, so its offsets must still be the -1 that marks an
            // empty cell.
            EXPECT_EQ(-1, t.lLeftTextOff[i]);
        }
    }
    // Set by the first OpenNamed. GoogleTest builds a new fixture object for each test, so it
    // starts false every time.
    bool opened_ = false;
    // Saved, closed and opened again, at the zoom it had and with the toolbox hidden.
    SCHED& reopen() {
        // The zoom is read before the chart closes and set again afterwards if it differs, so that
        // pixel positions stay comparable across the reopening. A SCHED reference taken earlier
        // belongs to the closed chart; go on with the one returned here.
        const int percent = S().nZoom;
        saveAndReopen();
        ShowWindow(toolbox(), SW_HIDE);
        if (S().nZoom != percent) zoom(percent);
        repaint();
        return S();
    }
    // A point of the move grip near its end toward `dx` (so the drag stays on the pane).
    POINT gripToward(int side, int index, int dx) {
        SCHED& s = S();
        const int l = side == 0 ? s.nColLeftX[index] : s.nRColLeftX[index];
        const int r = side == 0 ? s.nColRightX[index] : s.nRColRightX[index];
        // The grip covers the pixels from PaneX(l + 60) up to, but not including, PaneX(r - 60). A
        // rightward drag starts one pixel inside the left end and a leftward one two pixels inside
        // the right end, which leaves the pointer the most room in the direction of travel. A dx
        // of 0 counts as leftward.
        return POINT{dx > 0 ? PaneX(l + 60) + 1 : PaneX(r - 60) - 2, PaneY(s.nHeadTop)};
    }
    std::string undoText() {
        // The text is read from the menu item and not from the chart, so the menus have to be
        // brought up to date first.
        UpdateMenus();
        char text[80] = {};
        GetMenuString(hMainMenu, CMD_UNDO, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    void selectColumn(int side, int index) {
        // Selects as a user would, by a click on the heading band. The three words are checked
        // here because the Edit commands act on them; a failed check returns from this helper
        // only.
        click(ptHeadingBand(side, index));
        ASSERT_EQ(SEL_COLUMN, S().nSelKind);
        ASSERT_EQ(side, S().nSelColSide);
        ASSERT_EQ(index, S().nSelColIndex);
    }
};

// Index 0 is the column nearest the middle and higher indexes lie further out, on both sides. Here
// L1 lies outward of L0, and the other three places have zero width.
const Widths kPlainLeft = {1.0f, 0.5f, 0, 0, 0};
const Widths kNone = {0, 0, 0, 0, 0};
// No place is free, so a column arriving from the other side forces one of this side's columns
// across. The widths fall with the index, so two columns of a side can't be mistaken for each
// other.
const Widths kFull = {0.6f, 0.5f, 0.4f, 0.3f, 0.2f};

// ---- grips ------------------------------------------------------------------------------

TEST_F(Columns, TheWidthGripIsTheFivePixelsInsideTheInnerEdge) {
    OpenNamed(kPlainLeft, {0.7f, 0, 0, 0, 0});
    SCHED& s = S();
    // The inner edge is the right edge of a left column but the left edge of a right column, so
    // the two grips are mirrored: edge - 5 to edge - 1 on the left, rEdge to rEdge + 4 on the
    // right. Vertically the range takes in the heading top and leaves out the bottom of the lines.
    const int edge = PaneX(s.nColRightX[0]);
    const int top = PaneY(s.nHeadTop), bottom = PaneY(s.nLinesBottom);
    const int rEdge = PaneX(s.nRColLeftX[0]);
    const struct {
        int x, y, hit, side, index;
    } cases[] = {
        {edge - 5, top, 1, 0, 0},       {edge - 1, bottom - 1, 1, 0, 0}, {edge, top + 10, 0, -1, -1},
        {edge - 6, top + 10, 0, -1, -1}, {edge - 3, top - 1, 0, -1, -1}, {edge - 3, bottom, 0, -1, -1},
        {rEdge, top + 10, 1, 1, 0},     {rEdge + 4, bottom - 1, 1, 1, 0}, {rEdge + 5, top + 10, 0, -1, -1},
        {rEdge - 1, top + 10, 0, -1, -1},
    };
    // The hits and misses are mixed on purpose of coverage: a miss that follows a hit must return
    // the side and index words to -1, not leave the last column in them.
    for (const auto& c : cases) {
        EXPECT_EQ(c.hit, HitColumnBorder(mainPane(), WM_MOUSEMOVE, c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.side, S().nColDragSide) << c.x << "," << c.y;
        EXPECT_EQ(c.index, S().nColDragIndex) << c.x << "," << c.y;
    }
    // Two pixels inside the edge of the outer column. The hit alone wouldn't show which column
    // answered, so the index is checked too.
    EXPECT_EQ(1, HitColumnBorder(mainPane(), WM_MOUSEMOVE, PaneX(s.nColRightX[1]) - 2, top + 10));
    EXPECT_EQ(1, S().nColDragIndex) << "left column 1's grip";
    // A zero-width column has no grip, wherever its edges lie.
    EXPECT_EQ(0, HitColumnBorder(mainPane(), WM_MOUSEMOVE, PaneX(s.nRColLeftX[1]) + 1, top + 10) &&
                     S().nColDragIndex == 1);
    // With the button up the cursor there is "colwidth".
    moveTo(POINT{edge - 3, (top + bottom) / 2});
    EXPECT_EQ("colwidth", cursor());
    // Outside the select and object tools nothing answers and the words stay -1.
    for (int t : {TOOL_TEXT, TOOL_LINE, TOOL_BOX, TOOL_CIRCLE}) {
        tool(t);
        EXPECT_EQ(0, HitColumnBorder(mainPane(), WM_MOUSEMOVE, edge - 3, top + 10)) << t;
        EXPECT_EQ(0, HitColumnMoveGrip(mainPane(), WM_MOUSEMOVE, ptMoveGrip(0, 0).x, ptMoveGrip(0, 0).y)) << t;
        EXPECT_EQ(-1, S().nColDragSide);
        EXPECT_EQ(-1, S().nColDragIndex);
        EXPECT_EQ(-1, S().nColMoveFromSide);
        EXPECT_EQ(-1, S().nColMoveFromIndex);
    }
}

TEST_F(Columns, TheMoveGripSpansTheHeadingTopShortOfEachEdge) {
    OpenNamed(kPlainLeft, kNone);
    SCHED& s = S();
    // The grip keeps 60 logical units clear of either side edge and reaches 60 above and below the
    // heading top. Left and top pixels belong to it, right and bottom don't: r - 1, b - 1 hits
    // while r and b miss.
    const int l = PaneX(s.nColLeftX[0] + 60), r = PaneX(s.nColRightX[0] - 60);
    const int t = PaneY(s.nHeadTop - 60), b = PaneY(s.nHeadTop + 60);
    const struct {
        int x, y, hit;
    } cases[] = {
        {l, t, 1}, {r - 1, b - 1, 1}, {l - 1, t, 0}, {r, t, 0}, {l, t - 1, 0}, {l, b, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hit, HitColumnMoveGrip(mainPane(), WM_MOUSEMOVE, c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.hit ? 0 : -1, S().nColMoveFromSide) << c.x << "," << c.y;
        EXPECT_EQ(c.hit ? 0 : -1, S().nColMoveFromIndex) << c.x << "," << c.y;
    }
    moveTo(ptMoveGrip(0, 0));
    EXPECT_EQ("colmove", cursor());
    // The press alone starts the drag state, before any movement, and the release ends it.
    press(ptMoveGrip(0, 0));
    EXPECT_EQ(1, S().bColMoveDrag);
    EXPECT_EQ("colmove", cursor());
    release();
    EXPECT_EQ(0, S().bColMoveDrag);
    expectNoFeedback(); // a press released without a move leaves nothing drawn
}

TEST_F(Columns, FrozenPressesOnTheGripsStartNoDrag) {
    OpenNamed(kPlainLeft, {0.7f, 0, 0, 0, 0});
    freeze(true);
    // Both grips of the right column are tried. The flags are read straight after the press, and
    // the 40 pixel drag that follows shows that later mouse moves don't start a drag either.
    for (POINT p : {ptColumnBorder(1, 0), ptMoveGrip(1, 0)}) {
        press(p);
        EXPECT_EQ(0, S().bColWidthDrag);
        EXPECT_EQ(0, S().bColMoveDrag);
        dragTo(POINT{p.x + 40, p.y}, 4);
        release();
    }
    freeze(false);
    expectNoFeedback();
}

// ---- drop places ----------------------------------------------------------------------

constexpr int kOwnPlace = 7777, kPastInner = 8888;

// Every row is first put to FindColumnDropTarget directly. Rows that have a drop place are then
// repeated as a real drag to see that the marker stands at the right edge of the right column;
// rows with side -1 end after the search.
TEST_F(Columns, DropPlaces) {
    const struct {
        const char* what;
        Widths left, right;
        int side, index; // the dragged column
        int drag;        // pixels, or one of the far right, far left, own-place and past-inner codes
        int toSide, toIndex;
    } rows[] = {
        {"shorter than the column", kPlainLeft, kNone, 0, 0, 20, -1, -1},
        {"no movement", kPlainLeft, kNone, 0, 0, 0 + 1 - 1, -1, -1},
        {"back onto its own place", kFull, kFull, 0, 2, kOwnPlace, -1, -1},
        {"new chart's only column far right", {3.0f, 0, 0, 0, 0}, kNone, 0, 0, 9999, 1, 0},
        {"past two right columns", kPlainLeft, {0.5f, 0.5f, 0, 0, 0}, 0, 0, 9999, 1, 2},
        {"the only right column far left", kNone, {1.0f, 0, 0, 0, 0}, 1, 0, -9999, 0, 0},
        {"past two left columns from the right", kPlainLeft, {0.5f, 0, 0, 0, 0}, 1, 0, -9999, 0, 2},
        {"outer left column inward past the inner", kPlainLeft, kNone, 0, 1, kPastInner, 0, 0},
        {"inner left column outward past the outer", kPlainLeft, kNone, 0, 0, -9999, 0, 1},
        {"far right onto a full right side", kPlainLeft, kFull, 0, 0, 9999, 1, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        OpenNamed(r.left, r.right, 1);
        if (S().nZoom != 75) zoom(75); // the whole page width on the pane
        SCHED& s = S();
        const int l = PaneX(r.side == 0 ? s.nColLeftX[r.index] : s.nRColLeftX[r.index]);
        const int rr = PaneX(r.side == 0 ? s.nColRightX[r.index] : s.nRColRightX[r.index]);
        int delta = r.drag;
        // The codes are turned into pixels once the chart is laid out. 9999 brings the dragged
        // column's left edge one pixel beyond the right edge of R4, and -9999 brings its right
        // edge one pixel beyond the left edge of L4, so either one passes the whole chart.
        // Zero-width columns still have edges, so this works on an empty side too.
        if (r.drag == 9999) delta = PaneX(s.nRColRightX[4]) + 1 - l;
        if (r.drag == -9999) delta = PaneX(s.nColLeftX[4]) - 1 - rr;
        if (r.drag == kOwnPlace) delta = rr - l + 2; // past its width, short of the next column
        // L1's left edge ends one pixel to the right of L0's inner edge, so L1 has passed L0
        // completely.
        if (r.drag == kPastInner) delta = PaneX(s.nColRightX[0]) + 1 - l;
        // No press has happened yet, so the words a press on the move grip would set are filled in
        // by hand; the search takes the dragged column from them.
        s.nColMoveFromSide = static_cast<int16_t>(r.side);
        s.nColMoveFromIndex = static_cast<int16_t>(r.index);
        const int start = (l + rr) / 2;
        EXPECT_EQ(r.toSide >= 0, FindColumnDropTarget(mainPane(), WM_MOUSEMOVE, start, start + delta) == 1);
        EXPECT_EQ(r.toSide, S().nColMoveToSide);
        EXPECT_EQ(r.toIndex, S().nColMoveToIndex);
        // With no drop place there is no marker position to work out.
        if (r.toSide < 0) continue;
        // Driven as a drag: the marker's stroke stands at the x the marker table gives.
        const int target = r.toSide, c = r.toIndex;
        const bool same = target == r.side;
        int markX;
        // The expected marker edge. Within one side it is the far edge of the target as seen from
        // the dragged column: L1 to place 0 marks nColRightX[0], L0 to place 1 marks nColLeftX[1].
        // From the other side it is the inner edge of the target place, except that place 4 is
        // marked at its outer edge, so L0 onto a full right side marks nRColRightX[4].
        if (target == 0)
            markX = same ? (c > r.index ? s.nColLeftX[c] : s.nColRightX[c]) : (c < 4 ? s.nColRightX[c] : s.nColLeftX[4]);
        else
            markX = same ? (c < r.index ? s.nRColLeftX[c] : s.nRColRightX[c])
                         : (c < 4 ? s.nRColLeftX[c] : s.nRColRightX[4]);
        const POINT grip = gripToward(r.side, r.index, delta);
        // The pointer has to end on the pane, or the drag would test something other than the drop
        // place; the 75 percent zoom and the choice of grip end are there for this.
        ASSERT_TRUE(grip.x + delta >= 0 && grip.x + delta < mainPaneSize().cx) << grip.x + delta;
        // Taken before the press, so the later comparison at the stroke's pixel is against a pane
        // without band or marker.
        const Surface clean = pixels();
        press(grip);
        ASSERT_EQ(1, S().bColMoveDrag);
        dragTo(POINT{grip.x + delta, grip.y}, 5);
        EXPECT_EQ(PaneX(markX), ptDropMarker.x);
        EXPECT_EQ(PaneY(S().nHeadTop), ptDropMarker.y);
        // The marker's upright stroke is on the screen there (15 pixels above its foot).
        const int mx = PaneX(markX), my = PaneY(S().nHeadTop) - 15;
        EXPECT_NE(clean.pixel(mx, my), pixels().pixel(mx, my)) << "the marker's stroke at " << mx;
        // Cancelled, not released, so nothing is moved. The marker's remembered position must go
        // back to -1, and the button-up that follows finds no drag and must leave nothing on the
        // pane.
        CancelChartDrag(chartWindow());
        EXPECT_EQ(-1, ptDropMarker.x);
        EXPECT_EQ(0, S().bColMoveDrag);
        release();
        expectNoFeedback();
    }
}

TEST_F(Columns, TheMarkerIsDrawnByInversionAndErasedOnce) {
    OpenNamed(kPlainLeft, {0.5f, 0, 0, 0, 0});
    // The marker's edge depends on whether the target is on the dragged column's own side, so the
    // source words have to be set even though no drag is running.
    S().nColMoveFromSide = 0;
    S().nColMoveFromIndex = 0;
    const Surface clean = pixels();
    HDC dc = GetDC(mainPane());
    DrawColumnDropMarker(dc, 1, 0, 0);
    EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels()));
    // The erase names place 0,0 although the marker was drawn at 1,0. It still has to restore the
    // pane, which shows that the erase works from the remembered position and not from its
    // arguments.
    DrawColumnDropMarker(dc, 0, 0, 1);
    expectSame(clean, pixels(), "the marker erased");
    // Inverting twice restores the pixels, but a third inversion would bring the marker back. The
    // first erase must therefore forget the position so that this one finds nothing to do.
    DrawColumnDropMarker(dc, 0, 0, 1);
    expectSame(clean, pixels(), "a second erase draws nothing");
    // No place: no marker, and none remembered (mend of the search that found nothing).
    for (auto [side, index] : {std::pair{-1, -1}, std::pair{0, 5}, std::pair{2, 0}}) {
        DrawColumnDropMarker(dc, side, index, 0);
        EXPECT_EQ(-1, ptDropMarker.x);
        expectSame(clean, pixels(), "no marker for no place");
    }
    ReleaseDC(mainPane(), dc);
}

// ---- width drags ------------------------------------------------------------------------

TEST_F(Columns, WidthDragsStoreTheDistanceFromTheOuterEdgeAndUndoPutsItBack) {
    // The rows share one chart, and each ends with its width back at the value that was saved. The
    // start width of a later row doesn't matter to the expected result, which is worked out from
    // the pointer and the outer edge alone.
    OpenNamed(kPlainLeft, {0.7f, 0, 0, 0, 0});
    struct Row {
        int side;
        int releaseX; // -1: 40 pixels outward of the inner edge
    };
    for (const Row& r : {Row{0, 195}, Row{0, 50}, Row{1, -1}}) {
        SCOPED_TRACE(r.releaseX);
        SCHED& s = S();
        const float old = r.side == 0 ? s.fLeftColWidth[0] : s.fRightColWidth[0];
        // Read before the drag: the edge the width is measured from, which is the left edge for a
        // left column and the right edge for a right one.
        const int outer = r.side == 0 ? s.nColLeftX[0] : s.nRColRightX[0];
        const POINT grip = ptColumnBorder(r.side, 0);
        const int x = r.releaseX >= 0 ? r.releaseX : grip.x + 40;
        press(grip);
        EXPECT_EQ(1, S().bColWidthDrag);
        EXPECT_EQ("colwidth", cursor());
        dragTo(POINT{x, grip.y}, 6);
        release();
        kit::CheckChartInvariants();
        // The pointer, plus one pixel and the scrolled distance, is turned into logical units and
        // measured from the outer edge. The full chart width is 10000 units, so 1000 units store a
        // tenth of dChartWidth. The absolute value keeps the width positive when the pointer has
        // crossed the outer edge, as it does in the row released at x 50.
        const double expected =
            std::abs(DeviceToLogicalX(static_cast<int16_t>(x + 1 + S().nScrollX * nScrollUnitX)) - outer) / 10000.0 *
            S().dChartWidth;
        const float now = r.side == 0 ? S().fLeftColWidth[0] : S().fRightColWidth[0];
        EXPECT_NEAR(expected, now, 1e-5);
        // Fixed results for the two left rows. The formula above uses the program's own
        // conversion, so an error in that conversion would pass there but not here.
        if (r.side == 0 && r.releaseX == 195) {
            EXPECT_NEAR(1.0417, now, 0.0005);
        }
        if (r.side == 0 && r.releaseX == 50) {
            EXPECT_NEAR(0.4686, now, 0.0005) << "past the outer edge";
        }
        EXPECT_EQ(UNDO_COLUMNWIDTH, S().nUndoKind);
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(0, S().bColWidthDrag);
        EXPECT_EQ(-1, S().nColDragSide);
        EXPECT_EQ("&Undo Column Width Change", undoText());
        repaint();
        expectNoFeedback();
        SCHED& again = reopen();
        const float reopened = r.side == 0 ? again.fLeftColWidth[0] : again.fRightColWidth[0];
        // Rounding to three decimals shifts a value by up to 0.0005, which the tolerance just
        // covers.
        EXPECT_NEAR(now, reopened, 0.0006) << "saved and reopened (the file keeps three decimals)";
        // The reopened chart has no undo; a fresh drag and Undo.
        repaint();
        // The grip's position is asked for again because the column now has its new width.
        press(ptColumnBorder(r.side, 0));
        dragTo(POINT{ptColumnBorder(r.side, 0).x + 15, grip.y}, 3);
        release();
        // Undo must bring back the width as it was read from the file, not the one the first drag
        // stored before rounding.
        const float before = reopened;
        Command(CMD_UNDO);
        EXPECT_FLOAT_EQ(before, r.side == 0 ? S().fLeftColWidth[0] : S().fRightColWidth[0]);
        EXPECT_EQ(UNDO_NONE, S().nUndoKind);
        (void)old;
        repaint();
    }
}

TEST_F(Columns, AClickOnTheWidthGripStoresTheWidthFromThePointer) {
    OpenNamed(kPlainLeft, kNone);
    const float old = S().fLeftColWidth[0];
    // No movement is needed for a width to be stored: the release measures from the pointer, which
    // stands a few pixels inside the edge. The width can therefore differ slightly, within 20 of
    // the 10000 units across the chart, and the chart counts as modified with an undo on offer.
    click(ptColumnBorder(0, 0));
    EXPECT_NEAR(old, S().fLeftColWidth[0], 2.0 * S().dChartWidth / 10000.0 * 10.0);
    EXPECT_EQ(UNDO_COLUMNWIDTH, S().nUndoKind);
    EXPECT_EQ(1, S().bModified);
    repaint();
    expectNoFeedback();
}

TEST_F(Columns, NoAutoScrollDuringAColumnDrag) {
    OpenNamed(kPlainLeft, kNone);
    zoom(200);
    scroll(0, 0);
    const POINT grip = ptColumnBorder(0, 0);
    press(grip);
    ASSERT_EQ(1, S().bColWidthDrag);
    dragTo(POINT{grip.x + 20, grip.y}, 3);
    // Read after the drag has moved, so that the comparison covers just the two moves over the
    // scroll bars.
    const int sx = S().nScrollX, sy = S().nScrollY;
    ncMove(mainPane(), HTVSCROLL);
    ncMove(mainPane(), HTHSCROLL);
    EXPECT_EQ(sx, S().nScrollX);
    EXPECT_EQ(sy, S().nScrollY);
    release();
    repaint();
    expectNoFeedback();
}

TEST_F(Columns, ADragBegunInOneChartAndReleasedOverAnotherLeavesNoTrace) {
    OpenNamed(kPlainLeft, kNone);
    const HWND a = chartWindow();
    Command(CMD_NEW);
    const HWND b = ActiveChart();
    ASSERT_NE(a, b);
    // CMD_NEW made the second chart the active one, so the first is activated again before its
    // panes and widths are read.
    SendMessage(hwndMDIClient, WM_MDIACTIVATE, a.id, 0);
    Pump();
    repaint();
    const HWND paneA = S().hwndMainPane, paneB = Chart(b).hwndMainPane;
    const float width = S().fLeftColWidth[0];
    // The width drag and the move drag go through the same steps, one after the other on the same
    // chart, so the first must leave nothing behind for the second.
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "width");
        const POINT grip = move ? ptMoveGrip(0, 0) : ptColumnBorder(0, 0);
        const Surface clean = pixels(paneA);
        S();
        // The messages go straight to a named pane so that the button can go down in one chart and
        // come up in the other.
        SendMessage(paneA, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
        for (int i = 1; i <= 4; ++i) SendMessage(paneA, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + 10 * i, grip.y));
        EXPECT_NE(0, kit::CountDifferentPixels(clean, pixels(paneA))) << "the band is shown";
        // Forty pixels is too short a way to reach a drop place in the move drag, and a width drag
        // has no marker, so the position stays -1 in both.
        EXPECT_EQ(-1, ptDropMarker.x) << "no marker over no drop place";
        SendMessage(paneB, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
        Pump();
        EXPECT_EQ(0, S().bColWidthDrag);
        EXPECT_EQ(0, S().bColMoveDrag);
        EXPECT_EQ(-1, S().nColDragSide);
        EXPECT_EQ(-1, S().nColMoveFromSide);
        EXPECT_EQ(width, S().fLeftColWidth[0]) << "cancelled, nothing stored";
        expectNoFeedback(paneA);
    }
    Chart(b).bModified = 0;
}

// ---- moves -------------------------------------------------------------------------------

TEST_F(Columns, MovesCarryUnitsAndEveryLinesCells) {
    using Names = std::array<std::string, 10>;
    const Names same = {"L0", "L1", "L2", "L3", "L4", "R0", "R1", "R2", "R3", "R4"};
    // The free right place is R1, nearer the middle than drop place 3. It is used up by the move:
    // R2 steps down to place 1 and L0 lands at place 2, still just ahead of R3.
    const Widths decision = {3.0f, 0, 1.0f, 1.0f, 1.0f};
    const struct {
        const char* what;
        Widths left, right;
        // In MoveColumn's argument order: T and c are the side and index dropped on, S and d the
        // side and index the column comes from.
        int T, c, S, d;
        Names settings, cells; // cells empty: as settings
        // Rows with this set are run a second time with the mouse, then saved and reopened.
        bool drag;
    } rows[] = {
        {"left 1 to left 3", kFull, kFull, 0, 3, 0, 1,
         {"L0", "L2", "L3", "L1", "L4", "R0", "R1", "R2", "R3", "R4"}, {}, true},
        {"left 3 to left 1", kFull, kFull, 0, 1, 0, 3,
         {"L0", "L3", "L1", "L2", "L4", "R0", "R1", "R2", "R3", "R4"}, {}, false},
        {"left 2 to left 2", kFull, kFull, 0, 2, 0, 2, same, {}, false},
        {"new chart: L0 to right 0 (room)", {3.0f, 0, 0, 0, 0}, kNone, 1, 0, 0, 0,
         {"L1", "L2", "L3", "L4", "", "L0", "R0", "R1", "R2", "R3"},
         {"L1", "L2", "L3", "L4", "R4", "L0", "R0", "R1", "R2", "R3"}, true},
        {"full: L2 to right 1", kFull, kFull, 1, 1, 0, 2,
         {"L0", "L1", "L3", "L4", "R4", "R0", "L2", "R1", "R2", "R3"}, {}, false},
        {"full: L2 to right 4", kFull, kFull, 1, 4, 0, 2,
         {"R0", "L0", "L1", "L3", "L4", "R1", "R2", "R3", "R4", "L2"}, {}, false},
        {"room behind the drop place: L0 to right 3", kFull, decision, 1, 3, 0, 0,
         {"L1", "L2", "L3", "L4", "", "R0", "R2", "L0", "R3", "R4"},
         {"L1", "L2", "L3", "L4", "R1", "R0", "R2", "L0", "R3", "R4"}, false},
    };
    // On a full target side the drop place decides which column is pushed across. L2 to right 1
    // sends the outermost, R4, to left place 4. L2 to right 4 sends the innermost, R0, to left
    // place 0, and both sides shift to make room. With a free place on the target side no shown
    // column crosses; just its empty heap goes to left 4.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        OpenNamed(r.left, r.right);
        ASSERT_TRUE(markBeyondLastLine());
        const std::vector<ColumnPlace> before = columns();
        // One look at the first name is enough, because a row gives either all ten cell names or
        // none.
        const Names& cells = r.cells[0].empty() ? r.settings : r.cells;
        // The result is 1 even for the row that drops a column onto its own place and changes
        // nothing.
        EXPECT_EQ(1, MoveColumn(static_cast<int16_t>(r.T), static_cast<int16_t>(r.c), static_cast<int16_t>(r.S),
                                static_cast<int16_t>(r.d)));
        expectPlaces(before, r.settings, cells, "called");
        expectMarkBeyondLastLine();
        if (!r.drag) continue;
        // The same move as a drag from the move grip to the drop place.
        OpenNamed(r.left, r.right);
        if (S().nZoom != 75) zoom(75); // the whole page width on the pane
        const std::vector<ColumnPlace> again = columns();
        SCHED& s = S();
        // Across the middle, L's left edge goes two pixels beyond the right edge of R4. On the
        // same side, the dragged column's right edge comes to one pixel from the outer edge of
        // target c, so it has passed nearly all of it.
        const int delta = r.T != r.S ? PaneX(s.nRColRightX[4]) + 2 - PaneX(s.nColLeftX[r.d])
                                     : PaneX(s.nColLeftX[r.c]) + 1 - PaneX(s.nColRightX[r.d]);
        const POINT grip = gripToward(r.S, r.d, delta);
        const int to = grip.x + delta;
        const int chart = nChartInvalidations;
        press(grip);
        dragTo(POINT{to, grip.y}, 6);
        // The target words have to be read while the button is still down; the release sets them
        // back to -1.
        EXPECT_EQ(r.T, S().nColMoveToSide);
        EXPECT_EQ(r.c, S().nColMoveToIndex);
        release();
        expectPlaces(again, r.settings, cells, "dragged");
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(-1, S().nColMoveFromSide);
        EXPECT_EQ(-1, S().nColMoveToSide);
        EXPECT_EQ(0, S().bColMoveDrag);
        if (r.T != r.S) EXPECT_LT(chart, nChartInvalidations) << "the whole chart";
        repaint();
        expectNoFeedback();
        // Saved and opened again: every cell where the user left it.
        const std::vector<ColumnPlace> moved = columns();
        reopen();
        const std::vector<ColumnPlace> reopened = columns();
        // Heap handles are left out, since the reopened chart allocates its own. Widths are
        // compared with a tolerance because the file holds them as rounded decimals.
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(moved[k].cells, reopened[k].cells) << placeName(k / 5, k % 5);
            EXPECT_STREQ(moved[k].def.szColHead1, reopened[k].def.szColHead1);
            EXPECT_NEAR(moved[k].width, reopened[k].width, 1e-4);
            EXPECT_EQ(moved[k].cellAlign, reopened[k].cellAlign);
        }
    }
}

TEST_F(Columns, ADropOnTheSameSideRedrawsOnlyThatBlock) {
    OpenNamed(kFull, kFull);
    const int chart = nChartInvalidations;
    SCHED& s = S();
    // The same distance as the drag of left 1 to left 3 among the moves, which is known to end on
    // place 3.
    const int delta = PaneX(s.nColLeftX[3]) + 1 - PaneX(s.nColRightX[1]);
    const POINT grip = gripToward(0, 1, delta);
    press(grip);
    dragTo(POINT{grip.x + delta, grip.y}, 6);
    release();
    // A move across the middle raises this counter. One within a side must not, so the count from
    // before the press has to be unchanged.
    EXPECT_EQ(chart, nChartInvalidations) << "only the column block";
    EXPECT_STREQ("L1", S().aLeftCols[3].szColHead1);
    repaint();
    expectNoFeedback();
}

TEST_F(Columns, DiagnosticBoxesShowTheMoveAndTheHandles) {
    OpenNamed(kFull, kFull);
    bDiagBoxes = 1;
    // Noted before the move, because the handle box is expected to list it under "Before" at the
    // start of the line for place 2.
    const uint32_t l2 = S().hColumnText[2].id;
    std::string heads;
    ClearMessageBoxLog();
    // Nothing has moved when the first box shows.
    SetMessageBoxHandler([&](const MessageBoxRecord& b) {
        // Reads the chart while the box is up; "L2" still at left 2 shows that the box comes ahead
        // of the move.
        if (b.caption == "Column Move") heads = lpSched->aLeftCols[2].szColHead1;
        return IDOK;
    });
    SCHED& s = S();
    const int delta = PaneX(s.nRColLeftX[0]) + 2 - PaneX(s.nColLeftX[2]);
    const POINT grip = gripToward(0, 2, delta);
    press(grip);
    dragTo(POINT{grip.x + delta, grip.y}, 6);
    release();
    // The flag and the box handler are not part of the chart, so both are put back before the
    // checks; left as they are, they would change how later tests run.
    bDiagBoxes = 0;
    kit::AnswerBoxesByScript();
    ASSERT_EQ(2u, MessageBoxLog().size());
    EXPECT_EQ("Column Move", MessageBoxLog()[0].caption);
    EXPECT_EQ("Side 0, Column 2 moved to Side 1, Column 0", MessageBoxLog()[0].text);
    EXPECT_EQ(S().hwndMainPane, MessageBoxLog()[0].owner);
    EXPECT_EQ("L2", heads) << "shown before anything moved";
    const MessageBoxRecord& h = MessageBoxLog().back();
    EXPECT_EQ("Column Text Memory Handles", h.caption);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the text starts with this heading.
    EXPECT_EQ(0u, h.text.rfind("Left\t\t\t\tRight\nBefore\tAfter\t\tBefore\tAfter\n", 0));
    EXPECT_NE(std::string::npos, h.text.find("\n" + std::to_string(l2) + "\t")) << h.text;
    EXPECT_STREQ("L2", S().aRightCols[0].szColHead1);
}

TEST_F(Columns, AMoveIntoAFullSideThatCannotHaveItsBlockChangesNothing) {
    OpenNamed(kFull, kFull);
    const std::vector<ColumnPlace> before = columns();
    kit::ExpectMessage(45, kit::Icon::Plain, S().hwndMainPane);
    // Makes the next allocation fail. The message is announced first because it appears during
    // MoveColumn, and 0 switches the failure off again so that columns() isn't affected.
    MemFailNth(1);
    EXPECT_EQ(0, MoveColumn(1, 1, 0, 2));
    MemFailNth(0);
    const std::vector<ColumnPlace> now = columns();
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(before[k].heap, now[k].heap);
        EXPECT_EQ(before[k].cells, now[k].cells);
    }
}

TEST_F(Columns, TheLockedHeapPointersFollowTheirHandles) {
    OpenNamed(kFull, kFull);
    SCHED& s = S();
    LockChartBlocks();
    ASSERT_EQ(1, s.bBlocksLocked);
    // Both operations run while the blocks are locked, so the pointers in lpColumnText have to be
    // exchanged along with the handles. A pointer left behind would make GetCellText read another
    // column's heap.
    MoveColumn(1, 1, 0, 2);
    DeleteColumn(1, 3);
    for (int k = 0; k < 10; ++k) {
        // GlobalLock returns the block's address and raises its lock count, hence the unlock after
        // each comparison. Without it the check for a count of 0 at the end would fail.
        EXPECT_EQ(s.lpColumnText[k], GlobalLock(s.hColumnText[k])) << k;
        GlobalUnlock(s.hColumnText[k]);
    }
    char text[400] = {};
    GetCellText(1, 1, text, 1);
    EXPECT_STREQ("L2-1", text);
    kit::CheckChartInvariants();
    ASSERT_EQ(1, UndoColumnDelete());
    UnlockChartBlocks();
    for (int k = 0; k < 10; ++k) EXPECT_EQ(0u, GlobalLockCount(s.hColumnText[k])) << "every held heap unlocked";
    kit::CheckChartInvariants();
}

// ---- delete, insert and undo ---------------------------------------------------------------

TEST_F(Columns, DeleteAndUndoThroughTheCommands) {
    OpenNamed(kFull, kFull);
    const std::vector<ColumnPlace> before = columns();
    selectColumn(0, 2);
    Command(CMD_DELETE);
    EXPECT_EQ(UNDO_COLUMNDELETE, S().nUndoKind);
    EXPECT_EQ(-1, S().nSelKind);
    // L3 and L4 close the gap and the freed place at the end gets a new empty heap. The right side
    // keeps its places.
    expectPlaces(before, {"L0", "L1", "L3", "L4", "", "R0", "R1", "R2", "R3", "R4"},
                 {"L0", "L1", "L3", "L4", "", "R0", "R1", "R2", "R3", "R4"}, "deleted");
    EXPECT_EQ("&Undo Column Delete", undoText());
    {
        SCHED& again = reopen();
        EXPECT_EQ(0.0f, again.fLeftColWidth[4]);
        EXPECT_STREQ("L3", again.aLeftCols[2].szColHead1);
    }
    // The reopened chart has no copy; delete again and undo.
    repaint();
    const std::vector<ColumnPlace> reopened = columns();
    // After the first delete and the reopening the left side is L0, L1, L3, L4 and an empty place,
    // so this removes L1 from the middle and the undo has two shown columns to move back.
    selectColumn(0, 1);
    Command(CMD_DELETE);
    Command(CMD_UNDO);
    EXPECT_EQ(UNDO_NONE, S().nUndoKind);
    EXPECT_EQ(1, S().bModified);
    const std::vector<ColumnPlace> undone = columns();
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(reopened[k].cells, undone[k].cells) << k;
        // The undo must put the original heap back in its place and not a copy of it.
        EXPECT_EQ(reopened[k].heap, undone[k].heap) << k;
        EXPECT_EQ(reopened[k].width, undone[k].width) << k;
        // Compares the whole definition byte for byte, so fields that no other check names are
        // covered as well.
        EXPECT_EQ(0, std::memcmp(&reopened[k].def, &undone[k].def, sizeof(COLUMNDEF))) << k;
        EXPECT_EQ(reopened[k].cellAlign, undone[k].cellAlign) << k;
        EXPECT_EQ(reopened[k].lineAligns, undone[k].lineAligns) << k;
    }
    kit::CheckChartInvariants();
    SCHED& last = reopen();
    EXPECT_STREQ("L1", last.aLeftCols[1].szColHead1);
    char text[400] = {};
    GetCellText(1, 2, text, 0);
    EXPECT_STREQ("L1-2", text);
}

TEST_F(Columns, DeleteCases) {
    OpenNamed(kFull, kFull);
    // Index 4: nothing moves, Undo restores it in place.
    const std::vector<ColumnPlace> before = columns();
    DeleteColumn(1, 4);
    // Place 8 is right 3, the neighbour of the deleted column; nothing lies further out that could
    // move into the gap.
    EXPECT_EQ(before[8].heap, columns()[8].heap);
    EXPECT_EQ(1, UndoColumnDelete());
    const std::vector<ColumnPlace> back = columns();
    for (int k = 0; k < 10; ++k) EXPECT_EQ(before[k].cells, back[k].cells) << k;
    kit::CheckChartInvariants();
    // Two deletes: the first copy's heap is freed, only the second can be undone.
    const int live = MemLiveBlocks();
    DeleteColumn(0, 0);
    const HGLOBAL first = S().hUndoColumnText;
    // L1 has moved up to place 0, so the same call now deletes a different column, and the copy
    // checked below is L1's.
    DeleteColumn(0, 0);
    EXPECT_NE(first, S().hUndoColumnText);
    // GlobalSize returns 0 for a handle that has been freed.
    EXPECT_EQ(0u, GlobalSize(first)) << "the first copy's heap freed";
    // Each delete gets an empty heap and a line block; the second frees the first copy's
    // heap and line block, the first the spent copy's line block.
    EXPECT_EQ(live + 1, MemLiveBlocks());
    EXPECT_STREQ("L1", S().UndoColumnDef.szColHead1);
    ASSERT_EQ(1, UndoColumnDelete());
    // L1 returns to place 0 but L0 is gone for good, since there is one copy per chart and the
    // second delete replaced it.
    EXPECT_STREQ("L1", S().aLeftCols[0].szColHead1);
    EXPECT_EQ(0, UndoColumnDelete()) << "spent";
    kit::CheckChartInvariants();
}

TEST_F(Columns, InsertThroughTheCommand) {
    OpenNamed({1.0f, 0.8f, 0.6f, 0.4f, 0}, kNone);
    selectColumn(0, 1);
    Command(CMD_INSERTLINE);
    // The insert takes the free column L4 from the end and puts it after the selected one with
    // half its width: 0.8 at place 1 gives 0.4 at place 2. L2 and L3 shift outward, and the
    // selected column keeps its full 0.8.
    EXPECT_EQ((Widths{1.0f, 0.8f, 0.4f, 0.6f, 0.4f}), S().fLeftColWidth);
    EXPECT_STREQ("L4", S().aLeftCols[2].szColHead1);
    EXPECT_STREQ("L2", S().aLeftCols[3].szColHead1);
    kit::CheckChartInvariants();
    SCHED& again = reopen();
    EXPECT_NEAR(0.4f, again.fLeftColWidth[2], 1e-4);
    char text[400] = {};
    // L2 now stands at place 3, and its cells must have gone with it and been saved there.
    GetCellText(3, 1, text, 0);
    EXPECT_STREQ("L2-1", text);
    // No free column: message 122 and nothing changes.
    repaint();
    selectColumn(0, 0);
    // A width of 0.001 already counts as in use, while the 0.0005 further down still counts as
    // free, so the two values stand on either side of the limit.
    S().fLeftColWidth[4] = 0.001f;
    const Widths widths = S().fLeftColWidth;
    kit::ExpectMessage(122, kit::Icon::Plain, hwndFrame);
    Command(CMD_INSERTLINE);
    EXPECT_EQ(widths, S().fLeftColWidth);
    // The free column itself selected: only its width halves.
    S().fLeftColWidth = {1.0f, 0.8f, 0.6f, 0.4f, 0.0005f};
    // The selection is written directly and InsertColumn is called without the menu, as a column
    // this narrow offers no heading to click.
    S().nSelKind = SEL_COLUMN;
    S().nSelColSide = 0;
    S().nSelColIndex = 4;
    InsertColumn();
    EXPECT_FLOAT_EQ(0.00025f, S().fLeftColWidth[4]);
}

TEST_F(Columns, UndoAfterAnInsertUsedTheFreeColumnStaysOffered) {
    OpenNamed({1.0f, 0.8f, 0.6f, 0.4f, 0.3f}, kNone);
    // The delete leaves place 4 as the one free column, and the insert below takes it. The undo
    // then has nowhere to put L1 back, so it must refuse with message 121 and keep its copy.
    DeleteColumn(0, 1);
    S().nSelKind = SEL_COLUMN;
    S().nSelColSide = 0;
    S().nSelColIndex = 0;
    InsertColumn();
    kit::ExpectMessage(121, kit::Icon::Plain, hwndFrame);
    Command(CMD_UNDO);
    EXPECT_EQ(UNDO_COLUMNDELETE, S().nUndoKind);
    EXPECT_EQ("&Undo Column Delete", undoText());
}

TEST_F(Columns, UndoAfterLinesWereAddedGivesNewLinesEmptyCells) {
    OpenNamed(kFull, kFull, 20);
    DeleteColumn(0, 2);
    SCHED& s = S();
    const int oldLast = s.nLastLine;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(AddTaskLine());
    LockChartBlocks();
    S().nLastLine = static_cast<int16_t>(oldLast + 30);
    ASSERT_EQ(1, UndoColumnDelete());
    for (int line = 0; line <= S().nLastLine; ++line) {
        char text[400] = {};
        GetCellText(2, line, text, 0);
        EXPECT_EQ(line <= oldLast ? "L2-" + std::to_string(line) : std::string(), text) << line;
    }
    kit::CheckChartInvariants();
}

TEST_F(Columns, FailedAllocationsOfADeleteChangeNothing) {
    OpenNamed(kFull, kFull);
    // Puts a first copy in place. A delete may give this up only after all its own allocations
    // have succeeded, which the loop tests by failing them one at a time.
    DeleteColumn(0, 3); // an earlier copy, still armed
    const HGLOBAL copy = S().hUndoColumnText;
    const struct {
        int nth;
        kit::Icon icon;
        bool framesBox;
    } cases[] = {{1, kit::Icon::Stop, true}, {2, kit::Icon::Plain, false}};
    for (const auto& c : cases) {
        const std::vector<ColumnPlace> before = columns();
        kit::ExpectMessage(45, c.icon, c.framesBox ? hwndFrame : S().hwndMainPane);
        const int live = MemLiveBlocks();
        MemFailNth(c.nth);
        DeleteColumn(0, 1);
        MemFailNth(0);
        // With the second allocation failing, the first has already succeeded and must be given
        // back, or the count would be one higher.
        EXPECT_EQ(live, MemLiveBlocks()) << c.nth;
        EXPECT_EQ(copy, S().hUndoColumnText) << "the earlier copy intact";
        EXPECT_EQ(UNDO_COLUMNDELETE, S().nUndoKind);
        // Still the index of the earlier delete, not the 1 that was just attempted.
        EXPECT_EQ(3, S().nUndoColIndex);
        const std::vector<ColumnPlace> now = columns();
        for (int k = 0; k < 10; ++k) EXPECT_EQ(before[k].cells, now[k].cells) << k;
        kit::CheckChartInvariants();
    }
    EXPECT_EQ(1, UndoColumnDelete()) << "and still offered";
    EXPECT_STREQ("L3", S().aLeftCols[3].szColHead1);
}

TEST_F(Columns, ClosingAChartWithAnArmedCopyFreesIt) {
    OpenNamed(kFull, kFull);
    const int live = MemLiveBlocks();
    DeleteColumn(0, 1);
    EXPECT_EQ(live + 2, MemLiveBlocks()) << "the empty heap and the line block";
    reopen(); // closes the chart and opens its file again
    // The count equals the one before the delete, so the closed chart gave up the copy's blocks
    // too and the reopened one holds as many as the first did.
    EXPECT_EQ(live, MemLiveBlocks());
}

// ---- hostile columns and a sweep ------------------------------------------------------------

TEST_F(Columns, HostileColumnDataIsNeverReadOutsideItsBlocks) {
    // Each row damages one thing and then runs the column operations over it. There are no
    // expectations on the result; a row passes when all the calls return.
    const struct {
        const char* what;
        // A plain function pointer, which the lambdas convert to because they capture nothing;
        // whatever they spoil is reached through the chart.
        void (*spoil)(SCHED&);
    } cases[] = {
        {"odd widths", [](SCHED& s) { s.fLeftColWidth = {-1.0f, std::nanf(""), 500.0f, 0, 0}; }},
        {"used length past the heap", [](SCHED& s) { s.ColumnTextLen[0] = 1 << 20; }},
        {"cells outside their heap",
         [](SCHED& s) {
             LockChartBlocks();
             s.lpTaskLines[1].lLeftTextOff[0] = 1 << 20;
             s.lpTaskLines[1].nLeftTextLen[0] = 300;
         }},
        {"undo copy with side 7",
         [](SCHED& s) {
             s.nUndoColSide = 7;
             s.nUndoKind = UNDO_COLUMNDELETE;
         }},
        {"nLastLine past the line block", [](SCHED& s) { s.nLastLine = static_cast<int16_t>(TaskLineRecords() + 40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenNamed(kFull, {0.5f, 0.5f, 0, 0, 0});
        // Damaged data may bring up messages, so whichever box appears is accepted.
        kit::AcceptAllBoxes();
        c.spoil(S());
        MoveColumn(1, 2, 0, 1);
        MoveColumn(0, 4, 1, 0);
        DeleteColumn(0, 0);
        UndoColumnDelete();
        S().nSelKind = SEL_COLUMN;
        S().nSelColSide = 1;
        S().nSelColIndex = 0;
        InsertColumn();
        // Written again because the delete, undo and insert before it can have replaced the
        // spoiled value.
        S().nUndoColSide = 7;
        UndoColumnDelete();
        UndoColumnWidth();
        S().nColMoveFromSide = 0;
        S().nColMoveFromIndex = 3;
        FindColumnDropTarget(mainPane(), WM_MOUSEMOVE, 10, 900);
        // Repaired for the next row.
        SCHED& s = S();
        s.nLastLine = 19;
        // OpenNamed clears the cells but not the used lengths, so an oversized length is cut back
        // here to the size of its heap.
        for (int k = 0; k < 10; ++k) s.ColumnTextLen[k] = std::min(s.ColumnTextLen[k], s.dwBytesColumnText[k]);
    }
}

TEST_F(Columns, ASeededSweepKeepsTheInvariants) {
    OpenNamed(kFull, {0.5f, 0.5f, 0, 0, 0});
    kit::AcceptAllBoxes();
    // A fixed seed, so a run of the same build takes the same steps again and the step number in a
    // failure message can be followed up.
    std::mt19937 rng(33);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 300; ++step) {
        SCHED& s = S();
        const int op = pick(7);
        const int side = pick(2), index = pick(5);
        switch (op) {
        case 0: MoveColumn(static_cast<int16_t>(pick(2)), static_cast<int16_t>(pick(5)), static_cast<int16_t>(side),
                           static_cast<int16_t>(index));
            break;
        case 1: DeleteColumn(side, index); break;
        case 2:
            s.nSelColSide = static_cast<int16_t>(side);
            s.nSelColIndex = static_cast<int16_t>(index);
            InsertColumn();
            break;
        case 3: UndoColumnDelete(); break;
        case 4:
            if (s.nLastLine < 60 && AddTaskLine()) {
                LockCurrentChart();
                ++lpSched->nLastLine;
            }
            break;
        case 5:
            // Keeps at least the first four lines. The record is emptied before nLastLine drops
            // below it, since a record beyond the last line must not go on holding cells.
            if (s.nLastLine > 3) {
                LockChartBlocks();
                TASKLINE& t = s.lpTaskLines[s.nLastLine];
                t.lLeftTextOff.fill(-1);
                t.lRightTextOff.fill(-1);
                t.nLeftTextLen.fill(0);
                t.nRightTextLen.fill(0);
                --s.nLastLine;
            }
            break;
        case 6: {
            // The drop search works from the column edges, which earlier steps may have made out
            // of date, so the chart is painted first.
            repaint();
            S().nColMoveFromSide = static_cast<int16_t>(side);
            S().nColMoveFromIndex = static_cast<int16_t>(index);
            const int start = pick(600), end = pick(1000);
            // Start and end are random pane positions, so many searches find no place; the move
            // runs just for those that do, with the words the search filled in.
            if (FindColumnDropTarget(mainPane(), WM_MOUSEMOVE, start, end))
                MoveColumn(S().nColMoveToSide, S().nColMoveToIndex, S().nColMoveFromSide, S().nColMoveFromIndex);
            break;
        }
        }
        LockCurrentChart();
        const std::vector<std::string> broken = kit::ChartInvariantViolations();
        // Stops at the first broken step, before later operations blur the cause. GoogleTest
        // builds the message only on failure, so front() isn't called on an empty list.
        ASSERT_TRUE(broken.empty()) << "step " << step << " op " << op << ": " << broken.front();
    }
}

} // namespace
