// Drawing, picking, dragging and deleting line, box and circle objects through the
// harness: input routed by the window layer into the real panes.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/drawobj.h"
#include "chartwin/drawobj_drag_words.h"
#include "chartwin/drawobj_edit.h"
#include "chartwin/drawobj_hit.h"
#include "chartwin/mouse_state.h"
#include "chartwin/selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "render/chart_mapping.h"
#include "shell/commands.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/ui_driver.h"
#include "chartwin/drawobj_dialogs.h"
#include "render/output.h"

#include <array>
#include <vector>

namespace {

using Words = std::array<int16_t, 8>;

// Base of the editing and dialog fixtures. Objects go in and come out as eight words, so one
// comparison covers a whole record. Here the types are 1 for lines, 2 for boxes and 3 for circles.
class ObjectEditingBase : public kit::ChartHarness {
protected:
    // Appends an object of type 1..3 with the given eight words; its index.
    static int addObject(SCHED& s, int type, Words w) {
        // A reference to the chart's own counter, so the increment below changes the chart. It
        // must come before the growth, which takes no size.
        int16_t& last = type == 1 ? s.nLineObjLast : type == 2 ? s.nBoxObjLast : s.nCircleObjLast;
        ++last;
        EXPECT_TRUE(type == 1 ? GrowLineObjects() : type == 2 ? GrowBoxObjects() : GrowCircleObjects());
        DrawObjList list(type);
        list.at(last) = DRAWOBJ{w};
        return last;
    }
    // Returns copies, so a test can keep a record from before an action and compare it with the
    // one after. An empty list has a last index of -1 and gives an empty vector.
    std::vector<Words> objects(int type) {
        S();
        DrawObjList list(type);
        std::vector<Words> out;
        for (int i = 0; i <= list.last(); ++i) out.push_back(list.at(i));
        return out;
    }
    // The pane point of an object's handle h (a line's end 0/1, a box's corner
    // top-left/top-right/bottom-right/bottom-left, a circle's top/right/bottom/left side
    // midpoint), or of its middle with h -1.
    POINT ptObject(int type, int i, int h) {
        const Words o = objects(type)[static_cast<size_t>(i)];
        const bool circle = type == 3;
        // A circle keeps its top in word 1 and its left in word 2, the reverse of a box, so the
        // two are swapped here before the middle is worked out.
        const int l = circle ? o[2] : o[1], t = circle ? o[1] : o[2], r = o[3], b = o[4];
        const int mx = (l + r) / 2, my = (t + b) / 2;
        // The middle of the bounds. For a line from (3000, 3000) to (5000, 3000) that is (4000,
        // 3000), a point on the line itself.
        if (h < 0) return ptChart(mx, my);
        if (type == 1) return h == 0 ? ptChart(o[1], o[2]) : ptChart(o[3], o[4]);
        if (type == 2) {
            const POINT corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
            return ptChart(corners[h].x, corners[h].y);
        }
        const POINT sides[4] = {{mx, t}, {r, my}, {mx, b}, {l, my}};
        return ptChart(sides[h].x, sides[h].y);
    }
    // The chart point a pane point maps back to (the press's own conversion).
    POINT chartOf(POINT p) {
        SCHED& s = S();
        // The scroll position counts steps, so it is turned into pixels and added before the
        // mapping. The result therefore depends on the scroll position at the time of the call.
        return POINT{DeviceToLogicalX(static_cast<int16_t>(p.x + s.nScrollX * nScrollUnitX)),
                     DeviceToLogicalY(static_cast<int16_t>(p.y + s.nScrollY * nScrollUnitY))};
    }
    // A whole drawing gesture with a toolbox tool. The drag runs in several moves, so the feedback
    // is drawn and taken out along the way, not just once.
    void drawWith(int t, POINT from, POINT to, int moves = 6) {
        tool(t);
        press(from);
        dragTo(to, moves);
        release();
    }
};

class ObjectEditing : public ObjectEditingBase {};

TEST_F(ObjectEditing, TheLineToolAddsALineOnlyForADragOfMoreThan45Units) {
    // The three defaults must reach words 5 to 7 of the new line.
    Open([](SCHED& s) { s.aLineObjDefaults = {4, 2, 5}; });
    const POINT from = ptChart(3000, 4000);
    struct Case {
        int units;
        size_t lines;
    } cases[] = {{30, 0}, {120, 1}};
    // The order matters, because the expected sizes are totals: the 30-unit drag leaves the list
    // empty, then the 120-unit drag adds the first line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const POINT to = ptChart(3000 + c.units, 4000);
        drawWith(TOOL_LINE, from, to);
        ASSERT_EQ(c.lines, objects(1).size());
        expectNoFeedback();
    }
    const Words line = objects(1)[0];
    EXPECT_EQ(S().nCurPage, line[0]);
    EXPECT_EQ((std::array<int16_t, 3>{4, 2, 5}), (std::array<int16_t, 3>{line[5], line[6], line[7]}));
    // The points pass from chart units to whole pixels and back, so the stored values may be a few
    // units off.
    EXPECT_NEAR(3000, line[1], 15);
    EXPECT_NEAR(3120, line[3], 15);
    EXPECT_EQ(1, S().bModified);
    // After this the lists belong to the reopened chart, so the comparison below shows that the
    // record survives saving.
    const SCHED& back = saveAndReopen();
    (void)back;
    EXPECT_EQ(std::vector<Words>{line}, objects(1));
}

TEST_F(ObjectEditing, ABoxDrawnUpwardsIsStoredNormalised) {
    Open();
    // Within one task-line row: the grid lines, painted over objects, cross none of it.
    drawWith(TOOL_BOX, ptChart(5000, 5280), ptChart(4000, 5170));
    ASSERT_EQ(1u, objects(2).size());
    const Words box = objects(2)[0];
    // The drag ran from (5000, 5280) up and left to (4000, 5170). Stored in order, left is about
    // 4000 and right 5000, top about 5170 and bottom 5280.
    EXPECT_LT(box[1], box[3]);
    EXPECT_LT(box[2], box[4]);
    EXPECT_EQ((std::array<int16_t, 3>{19, 18, 0}), (std::array<int16_t, 3>{box[5], box[6], box[7]}));
    expectNoFeedback();
    saveAndReopen();
    EXPECT_EQ(std::vector<Words>{box}, objects(2));
}

TEST_F(ObjectEditing, ACirclesRightHandleMovesOnlyItsRightEdge) {
    Open();
    // Stored as top 2150, left 3000, right 5000, bottom 4150. With left first, word 1 would be the
    // larger and the next check would fail.
    drawWith(TOOL_CIRCLE, ptChart(3000, 2150), ptChart(5000, 4150));
    ASSERT_EQ(1u, objects(3).size());
    const Words before = objects(3)[0];
    EXPECT_LT(before[1], before[2]) << "the record keeps its top (2150) before its left";
    tool(TOOL_OBJECTS);
    // Handle 1 is the middle of the right side, about (5000, 3150).
    press(ptObject(3, 0, 1));
    EXPECT_EQ(0, S().nSelCircleObj);
    EXPECT_EQ(1, aCircleObjGrab(S(), 1));
    // The pointer also moves up by about 50 units, which must have no effect: a side handle
    // follows x alone.
    dragTo(ptChart(6000, 3100), 6);
    release();
    const Words after = objects(3)[0];
    EXPECT_EQ(before[1], after[1]);
    EXPECT_EQ(before[2], after[2]);
    EXPECT_EQ(before[4], after[4]);
    EXPECT_NEAR(6000, after[3], 15);
    EXPECT_EQ(UNDO_CIRCLEMOVE, S().nUndoKind);
    expectNoFeedback();
    saveAndReopen();
    EXPECT_EQ(std::vector<Words>{after}, objects(3));
}

TEST_F(ObjectEditing, TheHitTestBandsAndMargins) {
    // The lines get indices 0 to 3 in the order added, with page 2's line as 3. The box is index 0
    // of its own list.
    Open([](SCHED& s) {
        addObject(s, 1, {1, 1000, 3000, 5000, 3000, 18, 0, 0}); // horizontal
        addObject(s, 1, {1, 7000, 1000, 7000, 5000, 18, 0, 0}); // vertical
        addObject(s, 1, {1, 1000, 6000, 2000, 6050, 18, 0, 0}); // slope 0, not quite level
        addObject(s, 2, {1, 1000, 1000, 2000, 2000, 19, 18, 0});
        addObject(s, 1, {2, 1000, 8000, 5000, 8000, 18, 0, 0}); // page 2
    });
    // A line is hit at 60 units from it but not at 120: for y 3000, 2940 gives 0 and 2880 gives
    // -1. A box has a smaller margin outside its edge, 40 but not 60, and its inside counts as
    // well. The last case lies on page 2's line and finds nothing while page 1 is shown.
    const struct {
        int type, x, y, expected;
    } cases[] = {
        {1, 3000, 2940, 0}, {1, 3000, 2880, -1}, {1, 3000, 3060, 0},
        {1, 6940, 3000, 1}, {1, 7060, 3000, 1}, {1, 6880, 3000, -1},
        {1, 1500, 6100, 2}, {1, 1500, 5940, 2},
        {2, 960, 1500, 0}, {2, 940, 1500, -1}, {2, 2040, 2040, 0}, {2, 2060, 1500, -1}, {2, 1500, 1500, 0},
        {1, 3000, 8000, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.x << ", " << c.y);
        // No object is selected at the start of a case, so that a result can't depend on the case
        // before it.
        S().nSelLineObj = S().nSelBoxObj = -1;
        const int hit = HitTestDrawObjects(c.type, POINT{c.x, c.y}, HWND{});
        EXPECT_EQ(c.expected, hit);
    }
    // The grab words of a hit box: only the corner within 150 units.
    HitTestDrawObjects(2, POINT{1100, 1100}, HWND{});
    // (1100, 1100) is 100 units from the top left corner on both axes and 900 from the others on
    // at least one, so grab word 0 alone is set.
    EXPECT_EQ((std::array<int16_t, 4>{1, 0, 0, 0}),
              (std::array<int16_t, 4>{aBoxObjGrab(S(), 0), aBoxObjGrab(S(), 1), aBoxObjGrab(S(), 2), aBoxObjGrab(S(), 3)}));
}

TEST_F(ObjectEditing, CtrlPressesStepThroughStackedBoxes) {
    Open([](SCHED& s) {
        addObject(s, 2, {1, 2000, 2000, 4000, 4000, 19, 18, 0});
        addObject(s, 2, {1, 2500, 2500, 4500, 4500, 19, 18, 0});
    });
    tool(TOOL_OBJECTS);
    // This point lies inside both boxes, which overlap from 2500 to 4000.
    const POINT overlap = ptChart(3000, 3000);
    click(overlap);
    EXPECT_EQ(0, S().nSelBoxObj);
    // With Ctrl the search goes on behind the selected box: 0 gives way to 1, and the next press,
    // finding no further box, selects nothing instead of starting again at 0.
    press(overlap, MK_CONTROL);
    release(MK_CONTROL);
    EXPECT_EQ(1, S().nSelBoxObj);
    press(overlap, MK_CONTROL);
    release(MK_CONTROL);
    EXPECT_EQ(-1, S().nSelBoxObj);
    expectNoFeedback();
}

TEST_F(ObjectEditing, HandlesShownAndClearedLeaveThePaneAsItWas) {
    Open([](SCHED& s) {
        addObject(s, 1, {1, 3000, 3000, 5000, 3000, 18, 0, 0});
        addObject(s, 2, {1, 3000, 5000, 4000, 6000, 19, 18, 0});
        addObject(s, 3, {1, 3000, 7000, 8000, 4000, 19, 18, 0});
    });
    tool(TOOL_OBJECTS);
    // Taken after the tool is chosen, so the handles are what can differ from it.
    const auto before = pixels();
    // The middle of the line, the box and the circle. The circle's record is top 3000, left 7000,
    // right 8000, bottom 4000, so its centre is (7500, 3500).
    const POINT targets[3] = {ptChart(4000, 3000), ptChart(3500, 5500), ptChart(7500, 3500)};
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        click(targets[type - 1]);
        const int16_t selected[3] = {S().nSelLineObj, S().nSelBoxObj, S().nSelCircleObj};
        EXPECT_EQ(0, selected[type - 1]);
        EXPECT_GT(kit::CountDifferentPixels(before, pixels()), 0) << "the handles are shown";
        // Must leave no pixel changed, and also clears the way for the next type, which is
        // compared with the same first snapshot.
        ClearSelection();
        EXPECT_EQ(0, kit::CountDifferentPixels(before, pixels())) << "and gone again";
    }
}

TEST_F(ObjectEditing, DraggingALineByItsEndOrItsMiddle) {
    Open([](SCHED& s) { addObject(s, 1, {1, 3000, 3000, 5000, 3000, 18, 0, 0}); });
    tool(TOOL_OBJECTS);
    const Words start = objects(1)[0];
    press(ptChart(4950, 3000)); // within 150 units of the end, inside the band
    EXPECT_EQ(1, bLineObjEndGrab(S()));
    EXPECT_EQ(0, bLineObjStartGrab(S()));
    // The press was 50 units short of the end and the pointer moves 100 to the right. The end
    // keeps that distance and goes from 5000 to about 5100, not to 5050.
    dragTo(ptChart(5050, 4000), 6);
    release();
    Words w = objects(1)[0];
    EXPECT_EQ(start[1], w[1]);
    EXPECT_EQ(start[2], w[2]);
    EXPECT_NEAR(5100, w[3], 15);
    EXPECT_NEAR(4000, w[4], 15);
    expectNoFeedback();

    const Words ended = w;
    // The line now runs from (3000, 3000) to about (5100, 4000). This is its middle, more than 150
    // units from both ends, so the whole line is taken.
    const POINT from = ptChart(4050, 3500);
    press(from);
    // The shift is given in pixels, so the test checks its direction and that both ends share it,
    // not an exact number of chart units.
    const POINT to{from.x + 20, from.y + 30};
    dragTo(to, 6);
    release();
    w = objects(1)[0];
    const int dx = w[1] - ended[1], dy = w[2] - ended[2];
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    EXPECT_NEAR(dx, w[3] - ended[3], 12) << "both ends moved by the drag";
    EXPECT_NEAR(dy, w[4] - ended[4], 12);
    EXPECT_EQ(UNDO_LINEMOVE, S().nUndoKind);
    saveAndReopen();
    EXPECT_EQ(std::vector<Words>{w}, objects(1));
}

TEST_F(ObjectEditing, ABoxCornerDraggedTooNearTheOppositeOneChangesNothing) {
    Open([](SCHED& s) { addObject(s, 2, {1, 3000, 3000, 4000, 4000, 19, 18, 0}); });
    tool(TOOL_OBJECTS);
    const Words start = objects(2)[0];
    // Handle 2 is the bottom right corner. It is dragged to within 20 units of the top left one at
    // (3000, 3000), which is too small for a box.
    press(ptObject(2, 0, 2));
    EXPECT_EQ(1, aBoxObjGrab(S(), 2));
    dragTo(ptChart(3020, 3020), 6);
    release();
    EXPECT_EQ(start, objects(2)[0]);
    // A refused drag must not leave an undo entry either, since there is nothing to put back.
    EXPECT_EQ(UNDO_NONE, S().nUndoKind);
    expectNoFeedback();
}

TEST_F(ObjectEditing, UndoPutsEachMoveBack) {
    Open([](SCHED& s) {
        addObject(s, 1, {1, 3000, 3000, 5000, 3000, 18, 0, 0});
        addObject(s, 2, {1, 3000, 5000, 4000, 6000, 19, 18, 0});
        addObject(s, 3, {1, 3000, 7000, 8000, 4000, 19, 18, 0});
    });
    tool(TOOL_OBJECTS);
    const POINT middles[3] = {ptChart(4000, 3000), ptChart(3500, 5500), ptChart(7500, 3500)};
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        const Words start = objects(type)[0];
        press(middles[type - 1]);
        dragTo(POINT{middles[type - 1].x + 30, middles[type - 1].y + 20}, 6);
        release();
        // Stops if the object didn't move, because the undo check would then pass without proving
        // anything.
        ASSERT_NE(start, objects(type)[0]);
        // The three undo kinds are consecutive in type order: a line gives UNDO_LINEMOVE, a circle
        // UNDO_LINEMOVE + 2.
        EXPECT_EQ(UNDO_LINEMOVE + type - 1, S().nUndoKind);
        Command(CMD_UNDO);
        EXPECT_EQ(start, objects(type)[0]);
        EXPECT_EQ(UNDO_NONE, S().nUndoKind);
    }
}

TEST_F(ObjectEditing, AutoScrollKeepsTheOutlineAndShiftsByTheDistanceScrolled) {
    // Box 0 lies near the left edge for the case with room to scroll, box 1 near the right edge
    // for the case at the end of the range.
    Open([](SCHED& s) {
        addObject(s, 2, {1, 1000, 3000, 1500, 3500, 19, 18, 0});
        addObject(s, 2, {1, 8800, 3000, 9300, 3500, 19, 18, 0});
    });
    zoom(200);
    tool(TOOL_OBJECTS);
    struct Case {
        bool atEnd;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atEnd);
        // 30000 is meant to be past the end of the range, so that the view stops at its last
        // position.
        scroll(c.atEnd ? 30000 : 0, 0);
        const int scrolledBefore = S().nScrollX;
        const int box = c.atEnd ? 1 : 0;
        const Words start = objects(2)[static_cast<size_t>(box)];
        const POINT from = ptObject(2, box, -1);
        press(from);
        ASSERT_EQ(box, S().nSelBoxObj);
        const POINT to{from.x + 40, from.y};
        dragTo(to, 6);
        // A copy from before the scroll, in pane coordinates.
        const XorRect outline = theMouse.rcXor;
        // Moving onto the vertical scroll bar during a drag scrolls the chart sideways. The
        // distance d is that scroll in pixels.
        ncMove(mainPane(), HTVSCROLL);
        const int d = (S().nScrollX - scrolledBefore) * nScrollUnitX;
        if (c.atEnd) EXPECT_EQ(0, d) << "nothing scrolls at the end of the range";
        else EXPECT_GT(d, 0);
        EXPECT_EQ(outline.x1, theMouse.rcXor.x1) << "the outline stays where it was on the screen";
        moveTo(to, MK_LBUTTON);
        EXPECT_EQ(outline.x1, theMouse.rcXor.x1) << "the next move keeps it under the pointer";
        release();
        const Words w = objects(2)[static_cast<size_t>(box)];
        // Both points are converted at the scroll position reached now, so their difference stands
        // for the 40 pixels dragged plus the d pixels scrolled. At the end of the range d is 0 and
        // the 40 pixels remain.
        const int expectedShift = chartOf(POINT{to.x + d, to.y}).x - chartOf(from).x;
        EXPECT_NEAR(expectedShift, w[1] - start[1], 12);
        expectNoFeedback();
        Command(CMD_UNDO);
    }
}

TEST_F(ObjectEditing, DeleteRemovesTheSelectedLineAndMovesTheLaterOnesDown) {
    Open([](SCHED& s) {
        for (int i = 0; i < 3; ++i)
            addObject(s, 1, {1, 2000, static_cast<int16_t>(2000 + 1000 * i), 5000, static_cast<int16_t>(2000 + 1000 * i), 18, 0, 0});
    });
    const std::vector<Words> all = objects(1);
    tool(TOOL_OBJECTS);
    // The line at y 2000 is index 0. Deleting it must move the other two from indices 1 and 2 to 0
    // and 1 with their words unchanged.
    click(ptChart(3000, 2000));
    EXPECT_EQ(SEL_LINEOBJ, S().nSelKind);
    Command(CMD_DELETE);
    EXPECT_EQ((std::vector<Words>{all[1], all[2]}), objects(1));
    EXPECT_EQ(-1, S().nSelLineObj);
    expectNoFeedback();
}

TEST_F(ObjectEditing, AFullListRefusesTheNextObject) {
    Open([](SCHED& s) {
        // 1001 lines fill indices 0 to 1000. They are on page 2, so the press on page 1 meets no
        // object.
        for (int i = 0; i < 1001; ++i) addObject(s, 1, {2, 100, 100, 200, 200, 18, 0, 0});
        // Cleared after the filling, so that the check at the end speaks for the refused drag
        // alone.
        s.bModified = 0;
    });
    tool(TOOL_LINE);
    kit::ExpectMessage(102, kit::Icon::Stop, hwndFrame);
    press(ptChart(3000, 3000));
    dragTo(ptChart(5000, 3000), 6);
    release();
    EXPECT_EQ(1000, S().nLineObjLast);
    EXPECT_EQ(0, S().bModified);
    expectNoFeedback();
}

TEST_F(ObjectEditing, ABoxDraggedOverTheToolboxStillLandsInThePane) {
    Open([](SCHED& s) { addObject(s, 2, {1, 3000, 3000, 4000, 4000, 19, 18, 0}); });
    tool(TOOL_OBJECTS);
    const Words start = objects(2)[0];
    RECT tb{};
    GetWindowRect(toolbox(), &tb);
    // The toolbox's centre in screen coordinates, converted next to the pane's own, as dragTo
    // expects.
    POINT over{(tb.left + tb.right) / 2, (tb.top + tb.bottom) / 2};
    ScreenToClient(mainPane(), &over);
    const POINT from = ptObject(2, 0, -1);
    press(from);
    // The pointer goes over another window while the button is down and then returns. The box must
    // end at the last point, 30 pixels from the start both ways, with no trace of the detour.
    dragTo(over, 6);
    const POINT to{from.x + 30, from.y + 30};
    dragTo(to, 2);
    release();
    const Words w = objects(2)[0];
    EXPECT_NEAR(chartOf(to).x - chartOf(from).x, w[1] - start[1], 12);
    EXPECT_NEAR(chartOf(to).y - chartOf(from).y, w[2] - start[2], 12);
}

class ObjectDialogs : public ObjectEditingBase {};

// The pane area a dialog's OK invalidates, read at once (before any paint).
RECT invalidatedByOk(HWND dlg, HWND pane) {
    // Empties the pane's update area first, so what is read afterwards comes from OK. SendMessage
    // returns once the dialog has handled the button, before a paint can clear the area again.
    ValidateRect(pane, nullptr);
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
    RECT r{};
    GetUpdateRect(pane, &r, FALSE);
    return r;
}

// RECT is a plain C struct without a comparison of its own.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ObjectDialogs, ADoubleClickOpensTheObjectsValuesRepaired) {
    Open([](SCHED& s) {
        // Words 5 and 7 hold 25 and 9, which the dialog replaces with 18 and 0 as it opens. OK is
        // pressed without a choice being made, so the stored record changes through that repair
        // alone.
        addObject(s, 1, {1, 3000, 3000, 5000, 3000, 25, 0, 9});
        addObject(s, 2, {1, 3000, 5000, 4000, 6000, 19, 18, 0});
    });
    tool(TOOL_OBJECTS);
    const POINT a = ptChart(3000, 3000), b = ptChart(5000, 3000);
    const HWND pane = mainPane();
    RECT lineArea{}, boxArea{};
    kit::ExpectDialog("LINEOBJATTRIB", kit::DialogScript()
                                           .ExpectSelection(1001, 18)
                                           .ExpectSelection(1005, 0)
                                           .ExpectSelection(1000, 0)
                                           .Do([&](HWND dlg) { lineArea = invalidatedByOk(dlg, pane); }));
    dblclick(ptChart(4000, 3000));
    // The area is the line's bounds widened by 4 pixels on each side, even though this line is
    // level and its bounds have no height; a box is widened by 6.
    EXPECT_TRUE(lineArea == (RECT{a.x - 4, a.y - 4, b.x + 4, b.y + 4}));
    EXPECT_EQ((Words{1, 3000, 3000, 5000, 3000, 18, 0, 0}), objects(1)[0]) << "OK stores the repaired values";
    EXPECT_EQ(1, S().bModified);

    const POINT tl = ptChart(3000, 5000), br = ptChart(4000, 6000);
    kit::ExpectDialog("BOXOBJATTRIB", kit::DialogScript()
                                          .ExpectSelection(1000, 19)
                                          .Do([&](HWND dlg) { boxArea = invalidatedByOk(dlg, pane); }));
    dblclick(ptChart(3500, 5500));
    EXPECT_TRUE(boxArea == (RECT{tl.x - 6, tl.y - 6, br.x + 6, br.y + 6}));
}

TEST_F(ObjectDialogs, CancelChangesNothingAndMarksNothingModified) {
    Open([](SCHED& s) {
        addObject(s, 3, {1, 3000, 7000, 8000, 4000, 5, 6, 1});
        // Cleared after the object is added, so a set flag at the end could come only from the
        // dialog.
        s.bModified = 0;
    });
    tool(TOOL_OBJECTS);
    const Words before = objects(3)[0];
    kit::ExpectDialog("CIRCLEOBJATTRIB", kit::DialogScript()
                                             .ExpectSelection(1000, 5)
                                             .ExpectSelection(1001, 6)
                                             .ExpectSelection(1005, 1)
                                             .Select(1001, 2)
                                             .Cancel());
    // The script picks another entry before it cancels, so the unchanged record shows that the
    // choice was thrown away.
    dblclick(ptChart(7500, 3500));
    EXPECT_EQ(before, objects(3)[0]);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ(0, bUnscaledDrawing);
}

TEST_F(ObjectDialogs, TheBoxDefaultsGoOnlyToTheNextNewBox) {
    Open([](SCHED& s) { addObject(s, 2, {1, 1000, 1000, 2000, 2000, 19, 18, 0}); });
    // The three controls stand for words 5, 6 and 7 of a box, so the next new box must end with 4,
    // 2, 3.
    kit::ExpectDialog("BOXOBJATTRIB", kit::DialogScript().Select(1000, 4).Select(1001, 2).Select(1005, 3).Ok());
    // The double-click goes to the tool in the toolbox, not to an object, so the same dialog edits
    // the defaults. The box already on the page keeps 19, 18, 0.
    dblclick(ptTool(TOOL_BOX), 0, toolbox());
    drawWith(TOOL_BOX, ptChart(5000, 5280), ptChart(4000, 5170));
    const std::vector<Words> boxes = objects(2);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ((Words{1, 1000, 1000, 2000, 2000, 19, 18, 0}), boxes[0]);
    EXPECT_EQ((std::array<int16_t, 3>{4, 2, 3}), (std::array<int16_t, 3>{boxes[1][5], boxes[1][6], boxes[1][7]}));
}

} // namespace
