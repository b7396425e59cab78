// The chart-window test harness: a chart from the builder opened in the running program
// (its real frame, chart window, panes and toolbox), inputs queued through the scripted
// driver and routed by the window layer (never sent to a procedure), targets found through
// the program's own mapping and layout, and the state a user or a later operation can
// observe, captured and compared by name.
//
// Use it as the fixture (or the base of one):
//
//     class Drags : public kit::ChartHarness {};
//     TEST_F(Drags, AddsASymbol) {
//         Open([](SCHED& s) { kit::ChartBuilder().Lines(19); });
//         const auto before = capture();
//         press(ptOnLine(3, xOfDate(3, 1, 1991)));
//         dragTo(ptOnLine(3, xOfDate(3, 15, 1991)), 9);
//         release();
//         EXPECT_EQ(names({"line 3 position 0 sym1", ...}), diff(before, capture()));
//     }
//
// The chart is SetUpPlainChart's (11 x 8.5 in, left columns 1.0 and 0.5 in, 20 lines a
// page, 1 January to 31 December 1991, every day worked) with lines 0..19, at 100 %,
// changed by the test's edit; it opens maximised in a frame on a fixed screen, so the main
// pane's client size is the same in every run (mainPaneSize()).
//
// Every input and view call pumps the queue until idle, unless holdPaints(true): press,
// release, moveTo and dragTo are then only queued (routed, with their paints, at the next
// pump() or holdPaints(false)). After a call, the chart is locked
// as current (S()), and the mapping (PaneX/PaneY, LogicalToDeviceX) is the one of the
// last screen paint of the main pane.
#pragma once

#include "core/dates.h"
#include "core/sched.h"
#include "platform/surface.h"
#include "tests/kit/builder.h"
#include "tests/shell/program_fixture.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kit {

class ChartHarness : public ProgramTest {
protected:
    // The fixed screen the frame is maximised on.
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    // ---- opening and the view -----------------------------------------------------------
    // A builder symbol on a date of the current chart (inside Open's edit), at noon.
    static SymbolSpec Dated(int month, int day, int year, int shape = 0, int hour = 12);
    // Writes the chart (SetUpPlainChart, lines 0..19, then `edit` with the chart current,
    // so kit::ChartBuilder works on it) and opens it as the program's only chart.
    void Open(const std::function<void(SCHED&)>& edit = {});
    // The open chart's record, current and locked; its chart window and panes.
    SCHED& S();
    HWND chartWindow() const { return chart_; }
    HWND mainPane();
    SIZE mainPaneSize();
    // The view: zoom by command (0 fit, 50, 75, 100, 200, 400), Freeze on or off, the
    // current page (1-based, the page turned as PgDn/PgUp do), scroll positions of the
    // main pane, and the tool with its mode flags (TOOL_OBJECTS sets bObjectSelect,
    // TOOL_TEXT bFreeTextTool).
    void zoom(int percent);
    void freeze(bool on);
    void page(int n);
    void scroll(int x, int y);
    void tool(int t);
    // Repaints every pane now.
    void repaint();
    // Restores the chart window and sizes it so that the main pane's client area is
    // width x height.
    void resizeMainPane(int width, int height);

    // ---- targets (pane pixels of the main pane unless a pane is named) -------------------
    POINT ptChart(int x, int y);                 // a chart point
    POINT ptOnLine(int line, int x);             // device x on the line's row
    POINT ptSymbol(int line, int pos);           // the symbol's hit point
    POINT ptCell(int side, int index, int line); // the middle of a cell
    POINT ptHeadingBand(int side, int index);    // the column's heading band
    POINT ptTitle(int n);                        // inside title line n (1..3), x in the middle strip
    POINT ptPageNumber();                        // the page-number header
    POINT ptAsOf();                              // right of the as-of header's left edge
    // Text columns: inside the width grip (2 pixels inside the inner edge, 2 below the
    // heading area's top) and in the middle of the move grip (on the heading area's top).
    POINT ptColumnBorder(int side, int index);
    POINT ptMoveGrip(int side, int index);
    // Each column place (left 0..4, then right 0..4): what travels with the column and
    // every line's cell (0..nLastLine) by content.
    struct ColumnPlace {
        float width = 0;
        uint32_t heap = 0;
        COLUMNDEF def{};
        int16_t cellAlign = 0;
        std::vector<std::string> cells;
        std::vector<int16_t> lineAligns;
    };
    std::vector<ColumnPlace> columns();
    POINT ptFreeText(int i);                     // the middle of free text i's box
    // The first device x of the date area whose pointer-to-date (the status readout's
    // function) gives the date (and, with hourly detail, the hour; with minute detail,
    // the minute); -1 when none.
    int xOfDate(int month, int day, int year, int hour = -1, int minute = -1);
    // Toolbox targets, client points of toolbox(): the middle of tool button n (0..5),
    // of symbol entry e, of connector entry e (0..4 left column, 5..9 right) and of
    // task-link entry e, with the chart's row counts.
    HWND toolbox();
    POINT ptTool(int n);
    POINT ptSymEntry(int e);
    POINT ptConnEntry(int e);
    POINT ptLinkEntry(int e);
    // A point on the toolbox's caption (above its client area).
    POINT ptCaption() { return POINT{40, -10}; }

    // ---- inputs (main pane unless a pane is given; keys MK_SHIFT, MK_CONTROL) ------------
    // Each press first advances the driver's clock by a second, so two presses are a
    // double-click only through dblclick.
    void press(POINT p, UINT keys = 0, HWND pane = {});
    void release(UINT keys = 0, HWND pane = {});       // at the last point
    void releaseAt(POINT p, UINT keys = 0, HWND pane = {});
    void dblclick(POINT p, UINT keys = 0, HWND pane = {});
    void click(POINT p, UINT keys = 0, HWND pane = {}); // press and release
    void rclick(POINT p, UINT keys = 0, HWND pane = {});
    void mclick(POINT p, UINT keys = 0, HWND pane = {});
    void moveTo(POINT p, UINT keys = 0, HWND pane = {});
    // Exactly `moves` moves from the last point to `to`, evenly spaced, the last at `to`;
    // the left button counts as held while pressed.
    void dragTo(POINT to, int moves, UINT keys = 0, HWND pane = {});
    // A move and a release over the pane's frame: hit HTVSCROLL (the vertical bar at the
    // right) or HTHSCROLL (the horizontal bar at the bottom).
    void ncMove(HWND pane, int hit);
    void ncRelease(HWND pane, int hit);
    void holdPaints(bool hold = true);
    void pump();
    void key(UINT vk, UINT modifiers = 0);
    void type(const std::string& text);
    POINT lastPoint() const { return last_; }

    // ---- state ----------------------------------------------------------------------------
    // Named values: the chart snapshot (symbols by line and position and content, never by
    // number), the selection and both lists, tool and toolbox fields, the pending
    // connection, the mouse handler's state, the undo record, object selections, the
    // column widths and definitions, and the symbol and connector palettes.
    using State = std::map<std::string, std::string>;
    State capture();
    // The names whose values differ (or exist on one side only), sorted.
    static std::vector<std::string> diff(const State& a, const State& b);
    static std::vector<std::string> names(std::vector<std::string> v);
    // After Undo: equal to `before` apart from bModified, nUndoKind, the undo record,
    // symbol numbers, nLastSymbol and block sizes.
    void expectUndone(const State& before);
    // Saves the chart (SaveChart), closes it (167) and opens the file again (184); the
    // new chart's record.
    SCHED& saveAndReopen();
    // The current page printed on the test printer.
    Surface printPage(int n);

    // The open in-place editor (the focused one of the chart's two, else hwndCellEdit): its
    // window, rectangle in its pane's client coordinates, text, caret and alignment
    // (0 left, 1 centre, 2 right).
    struct EditorView {
        HWND hwnd;
        RECT rect{};
        std::string text;
        int caret = 0;
        int align = 0;
        bool visible = false;
    };
    EditorView editor();

    // ---- screen -----------------------------------------------------------------------------
    // The pane's retained image (what the screen shows of it).
    Surface pixels(HWND pane = {});
    // The pane painted afresh for the same state (the selection kept); the pane's image
    // becomes that paint.
    Surface referenceImage(HWND pane = {});
    // No XOR trace: the pane's image equals a fresh paint of it, outside the rectangles
    // given (the labels a removed highlight redraws on an opaque background).
    void expectNoFeedback(HWND pane = {}, const std::vector<RECT>& except = {});
    // The area a symbol's date label and text take around its hit point.
    RECT labelArea(int line, int pos);
    static void expectSame(const Surface& a, const Surface& b, const std::string& what = "");
    // The resource name of the cursor shown ("addcur", "concur", "arrow", ...).
    std::string cursor();

    void SetUp() override;

private:
    HWND pane(HWND given);
    void input(UINT msg, POINT p, UINT keys, HWND pane);
    HWND chart_{};
    POINT last_{0, 0};
    std::string path_;
    UINT held_ = 0;
    bool hold_ = false;
};

// Pixels that differ between two images of one size (-1 when the sizes differ).
int CountDifferentPixels(const Surface& a, const Surface& b);

} // namespace kit
